// list: positions from 0, nodes shared between copies, byte-wise ordered
// insertion. Stack: a bounded stack of prebuilt elements.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "screen_cells.h"
#include "userint/userint.h"

namespace {

char kA[] = "a";
char kB[] = "b";
char kC[] = "c";
char kX[] = "x";

std::vector<char*> Items(list<char*> l) {
  std::vector<char*> items;
  for (tnode<char*>* node = l.head; node; node = node->next) items.push_back(node->item);
  return items;
}

std::vector<std::string> Texts(list<char*> l) {
  std::vector<std::string> texts;
  for (char* item : Items(l)) texts.emplace_back(item);
  return texts;
}

void FreeAll(list<char*>& l) {
  while (l.head) l.Remove(0);
}

class ThreeNodeList : public ::testing::Test {
 protected:
  void SetUp() override {
    l.Append(kA);
    l.Append(kB);
    l.Append(kC);
  }
  void TearDown() override { FreeAll(l); }
  list<char*> l;
};

TEST_F(ThreeNodeList, GetNodeWalksAtMostTheGivenSteps) {
  struct Case {
    int position;
    char* expected;  // null: no node
  };
  for (Case c : {Case{-5, kA}, Case{-1, kA}, Case{0, kA}, Case{1, kB}, Case{2, kC}, Case{3, nullptr}, Case{7, nullptr}}) {
    tnode<char*>* node = l.GetNode(c.position);
    if (c.expected) {
      ASSERT_NE(node, nullptr) << "position " << c.position;
      EXPECT_EQ(node->item, c.expected) << "position " << c.position;
    } else {
      EXPECT_EQ(node, nullptr) << "position " << c.position;
    }
  }
  EXPECT_EQ(l.Size(), 3);
  EXPECT_EQ(l[1], kB);
  EXPECT_EQ(l.Get(2), kC);
}

struct RemoveCase {
  int position;
  std::vector<std::string> left;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << "Remove(" << c.position << ")"; }

class RemoveTest : public ThreeNodeList, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, UnlinksTheNodeAtThePositionIfThereIsOne) {
  l.Remove(GetParam().position);
  EXPECT_EQ(Texts(l), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Positions, RemoveTest,
                         ::testing::Values(RemoveCase{7, {"a", "b", "c"}}, RemoveCase{3, {"a", "b", "c"}},
                                           RemoveCase{-1, {"b", "c"}}, RemoveCase{0, {"b", "c"}},
                                           RemoveCase{1, {"a", "c"}}, RemoveCase{2, {"a", "b"}}),
                         [](const ::testing::TestParamInfo<RemoveCase>& param_info) {
                           return "At" + test_cells::NumberName(param_info.param.position);
                         });

struct InsertCase {
  int position;
  std::vector<std::string> after;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << "Insert(x, " << c.position << ")"; }

class InsertTest : public ThreeNodeList, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, GoesRightAfterTheNodeAtThePosition) {
  l.Insert(kX, GetParam().position);
  EXPECT_EQ(Texts(l), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Positions, InsertTest,
                         ::testing::Values(InsertCase{-1, {"x", "a", "b", "c"}}, InsertCase{0, {"a", "x", "b", "c"}},
                                           InsertCase{1, {"a", "b", "x", "c"}}, InsertCase{2, {"a", "b", "c", "x"}},
                                           InsertCase{-5, {"a", "x", "b", "c"}},
                                           // no node 9: the item goes to the end
                                           InsertCase{9, {"a", "b", "c", "x"}}),
                         [](const ::testing::TestParamInfo<InsertCase>& param_info) {
                           return "At" + test_cells::NumberName(param_info.param.position);
                         });

TEST_F(ThreeNodeList, RemovingLeavesTheItemAlone) {
  char text[] = "kept";
  l.Insert(text, 0);
  l.Remove(1);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ThreeNodeList, WhereComparesPointersNotTexts) {
  char another_b[] = "b";
  EXPECT_EQ(l.Where(kC), l.GetNode(2));
  EXPECT_EQ(l.Where(kA), l.head);
  EXPECT_EQ(l.Where(another_b), nullptr);
}

TEST_F(ThreeNodeList, PrevOfTheFirstIsNullAndOfAStrangerTheLast) {
  tnode<char*> stranger{kX, nullptr};
  EXPECT_EQ(l.Prev(l.GetNode(0)), nullptr);
  EXPECT_EQ(l.Prev(l.GetNode(2)), l.GetNode(1));
  EXPECT_EQ(l.Prev(&stranger), l.GetNode(2));
  list<char*> empty;
  EXPECT_EQ(empty.Prev(&stranger), nullptr);
}

TEST(ListTest, EveryInsertionIntoAnEmptyListMakesTheOnlyItem) {
  using Insertion = void (*)(list<char*>&);
  const Insertion insertions[] = {
      [](list<char*>& l) { l.Insert(kX, -1); },
      [](list<char*>& l) { l.Insert(kX, 0); },
      [](list<char*>& l) { l.Append(kX); },
      [](list<char*>& l) { l.Prepend(kX); },
      [](list<char*>& l) { l.InsertOrdered(kX); },
  };
  for (Insertion insert : insertions) {
    list<char*> l;
    EXPECT_EQ(l.Size(), 0);
    EXPECT_EQ(l.GetNode(0), nullptr);
    insert(l);
    EXPECT_EQ(Items(l), std::vector<char*>{kX});
    FreeAll(l);
  }
}

TEST(ListTest, InsertOrderedSortsByUnsignedBytes) {
  std::vector<std::string> texts = {"b", "B", "a", "\x82rzte", "ab", "A", "", "Z", "~", "aa", "a"};
  std::vector<std::vector<char>> storage;
  for (const std::string& t : texts) storage.emplace_back(t.c_str(), t.c_str() + t.size() + 1);
  list<char*> l;
  for (std::vector<char>& text : storage) l.InsertOrdered(text.data());
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"", "A", "B", "Z", "a", "a", "aa", "ab", "b", "~", "\x82rzte"}));
  FreeAll(l);
}

TEST(ListTest, AnEqualTextGoesInFrontOfTheExistingOne) {
  char first[] = "same";
  char second[] = "same";
  char later[] = "zzz";
  list<char*> l;
  l.InsertOrdered(first);
  l.InsertOrdered(later);
  l.InsertOrdered(second);
  EXPECT_EQ(Items(l), (std::vector<char*>{second, first, later}));
  FreeAll(l);
}

TEST_F(ThreeNodeList, ACopyByValueSharesTheNodesButNotTheHead) {
  list<char*> copy = l;
  copy.Append(kX);  // relinks after the first node: seen through both
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "b", "c", "x"}));
  copy.Remove(1);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "c", "x"}));
  char front[] = "front";
  copy.Prepend(front);  // replaces copy's head only
  EXPECT_EQ(Texts(copy), (std::vector<std::string>{"front", "a", "c", "x"}));
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "c", "x"}));
  copy.Remove(0);
}

TEST(ListTest, AppendThroughAFunctionParameterIsSeenByTheCaller) {
  list<char*> l;
  l.Append(kA);
  auto append_x = [](list<char*> by_value) { by_value.Append(kX); };
  append_x(l);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"a", "x"}));
  FreeAll(l);
}

TEST(ListTest, TheFirstInsertionThroughACopyOfAnEmptyListStaysWithTheCopy) {
  list<char*> l;
  list<char*> copy = l;
  copy.Append(kA);
  EXPECT_EQ(l.Size(), 0);
  EXPECT_EQ(copy.Size(), 1);
  FreeAll(copy);
}

TEST(StackTest, CountsEntriesAndPopsInReverse) {
  Stack<string> stack(100);
  EXPECT_EQ(stack.Entries(), 0);
  EXPECT_EQ(stack.Empty(), TRUE);
  stack.Push(string("first"));
  stack.Push(string("second"));
  stack.Push(string("third"));
  EXPECT_STREQ(stack.Pop(), "third");
  EXPECT_EQ(stack.Entries(), 2);
  EXPECT_STREQ(stack.Top(), "second");
  EXPECT_STREQ(stack.Pop(), "second");
  EXPECT_EQ(stack.Entries(), 1);
  // The popped elements keep their texts until a push overwrites them.
  EXPECT_STREQ(stack.s[2], "third");
  stack.Push(string("again"));
  EXPECT_STREQ(stack.s[1], "again");
  EXPECT_STREQ(stack.s[2], "third");
}

TEST(StackTest, AFullStackIgnoresAPushAndAnEmptyOneAPop) {
  Stack<string> stack(2);
  stack.Push(string("one"));
  stack.Push(string("two"));
  EXPECT_EQ(stack.Full(), TRUE);
  stack.Push(string("three"));
  EXPECT_EQ(stack.Entries(), 2);
  EXPECT_STREQ(stack.Pop(), "two");
  EXPECT_STREQ(stack.Pop(), "one");
  EXPECT_STREQ(stack.Pop(), "");
  EXPECT_EQ(stack.Entries(), 0);
  stack.Push(string("after"));
  EXPECT_EQ(stack.Entries(), 1);
  EXPECT_STREQ(stack.Top(), "after");
}

TEST(StackTest, PushCopiesTheTextIntoTheElementsOwnBuffer) {
  Stack<string> stack(3);
  char* element_buffer = stack.s[0];
  string text("copied");
  stack.Push(text);
  text[0] = 'X';
  EXPECT_EQ(static_cast<char*>(stack.s[0]), element_buffer);
  EXPECT_STREQ(stack.s[0], "copied");
}

}  // namespace
