// The text-mode toolkit: strings and containers, palettes and the desktop,
// key codes and the keyboard, the help line and progress bar, the
// out-of-memory stop, and framed windows with shadows.
//
// Integers follow the PC program: `int` here stands for a 16-bit value that
// never leaves that range in use; int16_t is used where a count may wrap or
// go negative. Characters are bytes of code page 437, signed like the
// program's key codes (the build passes -fsigned-char).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// ---------------------------------------------------------------------------
// Yes and no
// ---------------------------------------------------------------------------

enum boolean { FALSE = 0, TRUE = 1 };

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

// Every allocation of the toolkit comes from here. A failed one never returns:
// it ends the program through NoMem. The block is zero-filled.
void* GetMem(std::size_t bytes);
void FreeMem(void* block);

// The out-of-memory stop: restores the console colours and window, prints
// "Out of heap error.  Program terminated abnormally." on standard output and
// ends the program with exit code 3, without running static destructors.
[[noreturn]] void NoMem();

// ---------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------

// A text of at most 255 characters in a 256-byte buffer of its own. Whatever
// is stored into it keeps only its first 255 characters.
class string {
 public:
  char* s;            // always 256 bytes, owned
  unsigned char len;  // kept for its place; the length always comes from the 0 byte

  string();
  string(const char* n);
  string(const string& fred);
  string(char n);
  ~string();

  // The buffer: never null, valid while the string lives.
  operator char*() const;

  string& operator=(const string& c2);
  string& operator=(const char* c2);
  string& operator=(char c2);
  string& operator+=(const char* c2);
  string& operator+=(char c2);  // only while the text is shorter than 255
  string operator+(const char* c2) const;
  string operator+(string c2) const;
  // No range test beyond keeping the index inside the 256-byte buffer.
  char& operator[](int ndx);

  int length() const;
};

// A text in a buffer of exactly its size, or no buffer at all.
class dstring {
 public:
  char* s;  // owned; null until the first text

  dstring();
  dstring(const char* n);
  dstring(const dstring& other);
  ~dstring();

  operator char*() const;  // null without a buffer

  dstring& operator=(const dstring& c2);
  dstring& operator=(const char* c2);
  dstring& operator+=(const char* c2);
  // Without a buffer of its own, the left operand also takes a copy of c2.
  dstring operator+(const char* c2);
};

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

template <class TYPE>
struct tnode {
  TYPE item;
  tnode* next;

  // Nodes come from the toolkit's heap, so running out ends in NoMem.
  static void* operator new(std::size_t bytes) { return GetMem(bytes); }
  static void operator delete(void* block) { FreeMem(block); }
};

// A singly linked list of pointers, addressed by position from 0 at head. It
// owns its nodes but never its items. A list value is only its head pointer:
// a copy shares the nodes, and there is no destructor (nodes go by Remove).
template <class TYPE>
class list {
 public:
  tnode<TYPE>* head;

  list() : head(nullptr) {}

  // Walks at most `whom` steps: whom <= 0 gives the first node, whom >= Size() null.
  tnode<TYPE>* GetNode(int whom) {
    tnode<TYPE>* node = head;
    for (int steps = 0; steps < whom && node; ++steps) node = node->next;
    return node;
  }

  tnode<TYPE>* Where(TYPE whom) {
    tnode<TYPE>* node = head;
    while (node && !(node->item == whom)) node = node->next;
    return node;
  }

  // The node before `whom`; null for the first node or an empty list, and the
  // last node when `whom` is not in the list.
  tnode<TYPE>* Prev(tnode<TYPE>* whom) {
    if (!head || head == whom) return nullptr;
    tnode<TYPE>* node = head;
    while (node->next && node->next != whom) node = node->next;
    return node;
  }

  void Append(TYPE guy) {
    tnode<TYPE>* last = GetNode(Size() - 1);
    tnode<TYPE>* node = NewNode(guy, nullptr);
    if (last) {
      last->next = node;
    } else {
      head = node;
    }
  }

  void Prepend(TYPE guy) { head = NewNode(guy, head); }

  // Byte-wise order; a new text goes in front of texts equal to it.
  void InsertOrdered(TYPE guy) {
    static_assert(std::is_convertible_v<TYPE, const char*>, "InsertOrdered sorts texts only");
    tnode<TYPE>* before = nullptr;
    tnode<TYPE>* node = head;
    while (node && SortsBefore(node->item, guy)) {
      before = node;
      node = node->next;
    }
    if (before) {
      before->next = NewNode(guy, node);
    } else {
      head = NewNode(guy, head);
    }
  }

  // pr = -1: in front; otherwise right after node pr, taking position pr + 1.
  // A node pr that does not exist puts the item at the end.
  void Insert(TYPE guy, int pr) {
    if (pr == -1) {
      Prepend(guy);
      return;
    }
    tnode<TYPE>* after = GetNode(pr);
    if (!after) {
      Append(guy);
      return;
    }
    after->next = NewNode(guy, after->next);
  }

  // Unlinks and frees node GetNode(guy), if it exists; the item stays.
  void Remove(int guy) {
    tnode<TYPE>* node = GetNode(guy);
    if (!node) return;
    if (node == head) {
      head = node->next;
    } else {
      Prev(node)->next = node->next;
    }
    delete node;
  }

  int Size() {
    int count = 0;
    for (tnode<TYPE>* node = head; node; node = node->next) ++count;
    return count;
  }

  // The node must exist: the caller keeps `whom` inside 0 to Size() - 1.
  TYPE& Get(int whom) { return GetNode(whom)->item; }
  TYPE& operator[](int whom) { return Get(whom); }

 private:
  static tnode<TYPE>* NewNode(TYPE guy, tnode<TYPE>* next) {
    tnode<TYPE>* node = new tnode<TYPE>;
    node->item = guy;
    node->next = next;
    return node;
  }

  // Bytes compared as unsigned values; a text that begins the other sorts first.
  static bool SortsBefore(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    while (*a && *a == *b) {
      ++a;
      ++b;
    }
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
  }
};

// ---------------------------------------------------------------------------
// Stack
// ---------------------------------------------------------------------------

// A bounded stack whose elements are all built with it. Popping returns a
// copy and leaves the element for the next push onto that place. A push onto
// a full stack and a pop from an empty one change nothing (the pop returns a
// default TYPE), so nothing is touched outside the elements.
template <class TYPE>
class Stack {
 public:
  TYPE* s;
  int max_len;
  int top;

  explicit Stack(int ml) : s(nullptr), max_len(ml < 0 ? 0 : ml), top(-1) {
    s = static_cast<TYPE*>(GetMem(sizeof(TYPE) * static_cast<std::size_t>(max_len)));
    for (int i = 0; i < max_len; ++i) new (&s[i]) TYPE();
  }

  ~Stack() {
    for (int i = 0; i < max_len; ++i) s[i].~TYPE();
    FreeMem(s);
  }

  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  void Push(TYPE c) {
    if (Full()) return;
    ++top;
    s[top] = c;
  }

  TYPE Pop() {
    if (Empty()) return TYPE();
    TYPE value(s[top]);
    --top;
    return value;
  }

  int Entries() const { return top + 1; }
  void Reset() { top = -1; }
  TYPE Top() const { return Empty() ? TYPE() : TYPE(s[top]); }
  boolean Empty() const { return top < 0 ? TRUE : FALSE; }
  boolean Full() const { return top + 1 >= max_len ? TRUE : FALSE; }
};

// ---------------------------------------------------------------------------
// Screen, palettes and the application
// ---------------------------------------------------------------------------

enum PaletteNames {
  ERRORS = 0,
  FORMS = 1,
  HELP = 2,
  MENUS = 3,
  STATUS = 4,
  YESNO = 5,
  DIALOGBOX = 6,
  WHITETEXT = 7
};

// FG fields hold a colour 0 to 15, BG fields the background already in the
// high nibble, so FG + BG is the attribute byte.
struct TPalette {
  char NormalFG;
  char NormalBG;
  char ReverseFG;
  char ReverseBG;
  char IntenseFG;
  char IntenseBG;
};

extern TPalette ErrorsPalette;
extern TPalette FormsPalette;
extern TPalette HelpPalette;
extern TPalette MenusPalette;
extern TPalette StatusPalette;
extern TPalette YesnoPalette;
extern TPalette DialogboxPalette;
extern TPalette WhiteText;
// The table all drawing reads, indexed by PaletteNames; zero until Init.
extern TPalette Palettes[8];

extern char BGChar;            // 0xB0, the light shade of the desktop
extern unsigned char BGColor;  // 0x01, blue on black
extern int16_t cursorcount;    // outstanding hide requests of Cursor

// Paints the desktop, loads Palettes and pushes the default help text.
void Init();
// Paints the desktop over all 2000 cells.
void Cls();
// Writes `text` from column (x1 + x2) / 2 - length / 2 of row y, unclipped.
void Center(const char* text, int x1, int x2, int y, unsigned char color);
// stat 0 asks for the cursor hidden; any other value releases one such request.
void Cursor(int stat);
// Attribute bytes of entry `pal` of Palettes (the index is taken modulo 8).
unsigned char NormalColor(int pal);
unsigned char ReverseColor(int pal);
unsigned char IntenseColor(int pal);
// exp(exponent * ln(base)) in floating point.
float Pow(float base, float exponent);

// Its life brackets the program: the constructor runs Init, the destructor
// (while `cleanup` is set) leaves a cleared light-grey-on-black screen.
class TApplication {
 public:
  int cleanup;

  TApplication();
  ~TApplication();
  void NoCleanup();  // the destructor leaves the screen as it is
  void Cleanup();    // the destructor restores the console (the default)
};

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

// Key codes: ReadKey returns the byte unsigned; store it in a char before
// comparing with these, so that the byte 0x80 equals UARROW.
constexpr char UARROW = static_cast<char>(0x80);
constexpr char DARROW = static_cast<char>(0x81);
constexpr char LARROW = static_cast<char>(0x82);
constexpr char RARROW = static_cast<char>(0x83);
constexpr char F1 = static_cast<char>(0x84);
constexpr char F2 = static_cast<char>(0x85);
constexpr char F3 = static_cast<char>(0x86);
constexpr char F4 = static_cast<char>(0x87);
constexpr char F5 = static_cast<char>(0x88);
constexpr char F6 = static_cast<char>(0x89);
constexpr char F7 = static_cast<char>(0x8A);
constexpr char F8 = static_cast<char>(0x8B);
constexpr char F9 = static_cast<char>(0x8C);
constexpr char F10 = static_cast<char>(0x8D);
constexpr char PAGEUP = static_cast<char>(0x8E);
constexpr char PAGEDOWN = static_cast<char>(0x8F);
constexpr char INS = static_cast<char>(0x90);
constexpr char CTRL_LARROW = static_cast<char>(0x90);  // same code as INS
constexpr char CTRL_RARROW = static_cast<char>(0x91);  // never produced
constexpr char HOMEKEY = static_cast<char>(0x92);
constexpr char ENDKEY = static_cast<char>(0x93);
constexpr char DEL = 127;
constexpr char ESC = 27;
constexpr char CR = 13;
constexpr char TAB = 9;
constexpr char BACKSPACE = 8;
constexpr char SPACE = 32;
constexpr char CTRLA = 1;
constexpr char CTRLD = 4;
constexpr char CTRLF = 6;
constexpr char CTRLG = 7;
constexpr char CTRLH = 8;
constexpr char CTRLI = 9;
constexpr char CTRLP = 16;
constexpr char CTRLS = 19;
constexpr char CTRLT = 20;
constexpr char CTRLV = 22;
constexpr char CTRLY = 25;

// Repaints the help line (row 25) from the top of HelpStack in black on
// cyan, waits for a key and returns its key code.
unsigned char ReadKey();
// The short name of a key for help texts.
string KeyName(char k);
// ASCII 'a' to 'z' become 'A' to 'Z'; nothing else changes.
char upcase(char c);
string upcase(string s);

// ---------------------------------------------------------------------------
// Help line, progress bar
// ---------------------------------------------------------------------------

// The help-line texts, 100 places; its top is what ReadKey shows.
extern Stack<string> HelpStack;

// A full stack ignores the push; an empty stack ignores the pop.
void PushHelp(const char* message);
void PopHelp();
// Row 25: an empty bar in columns 1 to 78 and the lamps T and R dark.
void clearprogress();
// Fills the first current / total * 78 cells of the bar; never past column 78.
void updateprogress(int current, int total);

// ---------------------------------------------------------------------------
// Box-drawing and marker characters (code page 437)
// ---------------------------------------------------------------------------

constexpr char UPARROW = 0x1E;
constexpr char DOWNARROW = 0x1F;
constexpr char BLOCK = static_cast<char>(0xDB);
constexpr char BLOCK1 = static_cast<char>(0xB2);
constexpr char BLOCK2 = static_cast<char>(0xB1);
constexpr char BLOCK3 = static_cast<char>(0xB0);
constexpr char SVLINE = static_cast<char>(0xB3);
constexpr char DVLINE = static_cast<char>(0xBA);
constexpr char SHLINE = static_cast<char>(0xC4);
constexpr char DHLINE = static_cast<char>(0xCD);
constexpr char SVSHUL = static_cast<char>(0xDA);
constexpr char SVSHUR = static_cast<char>(0xBF);
constexpr char SVSHLL = static_cast<char>(0xC0);
constexpr char SVSHLR = static_cast<char>(0xD9);
constexpr char DVSHUL = static_cast<char>(0xD6);
constexpr char DVSHUR = static_cast<char>(0xB7);
constexpr char DVSHLL = static_cast<char>(0xD3);
constexpr char DVSHLR = static_cast<char>(0xBD);
constexpr char SVDHUL = static_cast<char>(0xD5);
constexpr char SVDHUR = static_cast<char>(0xB8);
constexpr char SVDHLL = static_cast<char>(0xD4);
constexpr char SVDHLR = static_cast<char>(0xBE);
constexpr char DVDHUL = static_cast<char>(0xC9);
constexpr char DVDHUR = static_cast<char>(0xBB);
constexpr char DVDHLL = static_cast<char>(0xC8);
constexpr char DVDHLR = static_cast<char>(0xBC);
constexpr char SVSHLT = static_cast<char>(0xB4);
constexpr char SVSHRT = static_cast<char>(0xC3);
constexpr char DVSHLT = static_cast<char>(0xB6);
constexpr char DVSHRT = static_cast<char>(0xC7);
constexpr char SVDHLT = static_cast<char>(0xB5);
constexpr char SVDHRT = static_cast<char>(0xC6);
constexpr char DVDHLT = static_cast<char>(0xB9);
constexpr char DVDHRT = static_cast<char>(0xCC);

// ---------------------------------------------------------------------------
// Boxes and windows
// ---------------------------------------------------------------------------

// A filled rectangle of cells with an optional frame; it can save the cells
// beneath it and put them back. Nothing is clipped.
class TBox {
 public:
  int x1, y1;        // top-left cell, 1-based
  int x2, y2;        // bottom-right cell, inclusive
  int palette;       // a PaletteNames value
  unsigned char* saved;  // the cells beneath, character then attribute, or null
  char ul, ur, ll, lr;   // corners
  char h;                // top and bottom edge; 0: no frame
  char v;                // left and right edge; 0: no frame

  TBox();
  // Line weights: xw for the horizontal lines, yw for the vertical ones,
  // 1 single, 2 double, both 0 no frame.
  TBox(int nx1, int ny1, int nx2, int ny2, int npalette, int xw, int yw);
  TBox(const TBox&) = delete;
  TBox& operator=(const TBox&) = delete;
  // Puts the cells beneath back if they are still saved.
  virtual ~TBox();

  // Stores the rectangle, the palette and the frame; draws nothing.
  void Doit(int nx1, int ny1, int nx2, int ny2, int npalette, int xw, int yw);

  virtual void Save();
  virtual void Draw();
  virtual void Restore();
  virtual void Enable();   // frame in the intense colour
  virtual void Disable();  // frame in the normal colour

 protected:
  void WriteFrame(unsigned char attribute);
};

// A box with a title, an optional divider under the title row, an optional
// drop shadow, and the console text window set to its interior.
class TWin : public TBox {
 public:
  int issaved;        // 1 while the shadow cells' attributes are held
  int wintype;        // 1: divider on row y1 + 2
  char lt;            // divider end in the right edge
  char rt;            // divider end in the left edge
  char* title;        // own copy, or null
  int yofs;           // the title stands on row y1 + yofs
  int shadow;         // 1: Draw paints a shadow
  char* shadowsaved;  // one attribute per shadow cell, or null

  TWin(int nx1, int ny1, int nx2, int ny2, int xw, int yw, int nwintype, int npalette);
  // Puts the shadow cells and then the box area back, if still held.
  ~TWin() override;

  void Draw() override;
  void Enable() override;
  void Disable() override;
  virtual void SetTitle(const char* ntitle, int nyofs);
  virtual void NoShadow();
  virtual void Shadow();
  virtual void Undraw();

 private:
  int ShadowCells() const;
  void WriteDivider(unsigned char attribute);
  void SaveShadow();
  void PutShadowBack();
};

// ---------------------------------------------------------------------------
// The toolkit's globals, built before main in this order: HelpStack (above),
// Application, then the wait window of the message boxes.
// ---------------------------------------------------------------------------

extern TApplication Application;
