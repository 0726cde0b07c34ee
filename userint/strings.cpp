// string: a fixed 256-byte buffer that never grows; dstring: a buffer of
// exactly its text's size.
#include <cstring>

#include "userint/userint.h"

namespace {

constexpr std::size_t kBufferBytes = 256;
constexpr std::size_t kLongestText = kBufferBytes - 1;

char* NewBuffer() { return static_cast<char*>(GetMem(kBufferBytes)); }

// Copies at most the first 255 characters of `text`; `text` may lie in `buffer`.
void CopyText(char* buffer, const char* text) {
  std::size_t n = text ? strnlen(text, kLongestText) : 0;
  std::memmove(buffer, text ? text : "", n);
  buffer[n] = 0;
}

// Appends as much of `text` as fits before the 255th character.
void AppendText(char* buffer, const char* text) {
  std::size_t have = std::strlen(buffer);
  std::size_t n = text ? strnlen(text, kLongestText - have) : 0;
  std::memmove(buffer + have, text ? text : "", n);
  buffer[have + n] = 0;
}

char* CopyOf(const char* text) {
  std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(GetMem(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

char* Joined(const char* left, const char* right) {
  std::size_t a = std::strlen(left);
  std::size_t b = std::strlen(right);
  char* joined = static_cast<char*>(GetMem(a + b + 1));
  std::memcpy(joined, left, a);
  std::memcpy(joined + a, right, b + 1);
  return joined;
}

}  // namespace

string::string() : s(NewBuffer()), len(0) {}

string::string(const char* n) : s(NewBuffer()), len(0) { CopyText(s, n); }

string::string(const string& fred) : s(NewBuffer()), len(0) { CopyText(s, fred.s); }

string::string(char n) : s(NewBuffer()), len(0) {
  s[0] = n;
  s[1] = 0;
}

string::~string() { FreeMem(s); }

string::operator char*() const { return s; }

string& string::operator=(const string& c2) {
  CopyText(s, c2.s);
  return *this;
}

string& string::operator=(const char* c2) {
  CopyText(s, c2);
  return *this;
}

string& string::operator=(char c2) {
  s[0] = c2;
  s[1] = 0;
  return *this;
}

string& string::operator+=(const char* c2) {
  AppendText(s, c2);
  return *this;
}

string& string::operator+=(char c2) {
  std::size_t have = std::strlen(s);
  if (have < kLongestText) {
    s[have] = c2;
    s[have + 1] = 0;
  }
  return *this;
}

string string::operator+(const char* c2) const {
  string joined(*this);
  joined += c2;
  return joined;
}

string string::operator+(string c2) const { return *this + c2.s; }

char& string::operator[](int ndx) { return s[static_cast<unsigned>(ndx) % kBufferBytes]; }

int string::length() const { return static_cast<int>(std::strlen(s)); }

dstring::dstring() : s(nullptr) {}

dstring::dstring(const char* n) : s(n ? CopyOf(n) : nullptr) {}

dstring::dstring(const dstring& other) : s(other.s ? CopyOf(other.s) : nullptr) {}

dstring::~dstring() { FreeMem(s); }

dstring::operator char*() const { return s; }

dstring& dstring::operator=(const dstring& c2) { return *this = c2.s; }

dstring& dstring::operator=(const char* c2) {
  // The new copy is made before the old buffer goes, so c2 may be our own text.
  char* copy = c2 ? CopyOf(c2) : nullptr;
  FreeMem(s);
  s = copy;
  return *this;
}

dstring& dstring::operator+=(const char* c2) {
  if (!s) return *this = c2;
  char* joined = Joined(s, c2 ? c2 : "");
  FreeMem(s);
  s = joined;
  return *this;
}

dstring dstring::operator+(const char* c2) {
  if (!s) {
    *this = c2;
    return dstring(c2);
  }
  dstring joined;
  joined.s = Joined(s, c2 ? c2 : "");
  return joined;
}
