/*
 * Tests xml::ChildNodes, a wrapper over one XML node that reads and writes the text of that node's
 * named children as typed values. Each test builds a fresh Document whose root the wrapper points
 * at, writes children through the setters or add_text_child, and reads them back through the
 * tryGet methods or the root's own child list. A tryGet method leaves its output alone when the
 * child is missing or its text does not convert. So every case starts the output at a sentinel
 * (-1, 99 or a chosen bool) and checks whether it changed.
 */
#include "framework/ChildNodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// A document with the root element "Selector" and a wrapper on that root.
struct Document {
  // Members are initialized in declaration order, so root is made from document before nodes wraps
  // it; putting nodes above root would hand the wrapper a root that does not exist yet.
  Document() : document(NewXMLDocument()), root(document->AddChild(u"Selector")), nodes(root) {}
  _di_IXMLDocument document;
  _di_IXMLNode root;
  xml::ChildNodes nodes;
};

// Appends a new child on every call, so two calls with one name give two children of that name.
_di_IXMLNode add_text_child(const _di_IXMLNode& parent, const char16_t* name, const char16_t* text) {
  _di_IXMLNode child = parent->AddChild(name);
  child->SetText(text);
  return child;
}

TEST(ChildNodes, TryGetIntConvertsOrLeavesTheOutput) {
  struct Case {
    const char* name;
    const char16_t* text;  // null: no child at all
    int expected;
  };
  // Where expected is -1, the starting value, the row checks that nothing was written: "beyond
  // int" is 2147483648, one past the largest int, and is refused rather than wrapped to a negative
  // number.
  const Case cases[] = {
      {"no child", nullptr, -1},
      {"number", u"12", 12},
      {"negative", u"-7", -7},
      {"blanks around", u" 42 ", 42},
      {"not a number", u"twelve", -1},
      {"fraction", u"1.5", -1},
      {"beyond int", u"2147483648", -1},
      {"empty element", u"", -1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // A new document for each row, so a child added by one row is never read by the next.
    Document doc;
    if (row.text != nullptr) add_text_child(doc.root, u"Mode", row.text);
    int value = -1;
    doc.nodes.tryGetInt("Mode", value);
    EXPECT_EQ(value, row.expected);
  }
}

TEST(ChildNodes, TryGetIdAcceptsDigitsOnly) {
  struct Case {
    const char* name;
    const char16_t* text;
    unsigned long long expected;
  };
  // An expected 99 is the starting value, so the text was refused: only plain decimal digits up to
  // 18446744073709551615 are taken, and one more, or any sign, blank, prefix, exponent or trailing
  // letter, leaves the output as it was.
  const Case cases[] = {
      {"largest value", u"18446744073709551615", std::numeric_limits<unsigned long long>::max()},
      {"zero", u"0", 0},
      {"one past the largest", u"18446744073709551616", 99},
      {"sign", u"-1", 99},
      {"plus sign", u"+5", 99},
      {"blank", u" 5", 99},
      {"hexadecimal", u"0x10", 99},
      {"exponent", u"1e5", 99},
      {"letters after digits", u"12ab", 99},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Document doc;
    add_text_child(doc.root, u"Id", row.text);
    unsigned long long value = 99;
    doc.nodes.tryGetId("Id", value);
    EXPECT_EQ(value, row.expected);
  }
}

TEST(ChildNodes, SettersWriteTheFirstChildAndGettersReadItBack) {
  Document doc;
  doc.nodes.setInt("Int", -5);
  // 4000000000 is above the largest int, so this checks that the unsigned path never passes
  // through int.
  doc.nodes.setUInt("UInt", 4000000000u);
  // The text holds characters outside ASCII and the markup characters <, & and >, all of which
  // must come back unchanged.
  doc.nodes.setText("Text", u"\u0141\u00f3d\u017a <&>");
  doc.nodes.setBool("Bool", true);
  doc.nodes.setId("Id", 18446744073709551615ULL);
  doc.nodes.setInt("Int", 7);  // the same child again

  int i = 0;
  unsigned u = 0;
  UnicodeString text;
  bool b = false;
  unsigned long long id = 0;
  doc.nodes.tryGetInt("Int", i);
  doc.nodes.tryGetUInt("UInt", u);
  doc.nodes.tryGetText("Text", text);
  doc.nodes.tryGetBool("Bool", b);
  doc.nodes.tryGetId("Id", id);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(text.str(), u"\u0141\u00f3d\u017a <&>");
  EXPECT_TRUE(b);
  EXPECT_EQ(id, 18446744073709551615ULL);
  // Five, not six: the second setInt on "Int" rewrote the existing child instead of adding one.
  EXPECT_EQ(doc.root->ChildNodes().Count(), 5);
}

TEST(ChildNodes, AddIdAppendsAndSetIdReplaces) {
  Document doc;
  doc.nodes.addId("Id", 3);
  doc.nodes.addId("Id", 1);
  doc.nodes.addId("Id", 2);
  // addId keeps the order of the calls rather than sorting by value, so the children read 3, 1, 2.
  const IXMLNodeList added = doc.root->ChildNodes();
  ASSERT_EQ(added.Count(), 3);
  EXPECT_EQ(added.Get(0)->Text().str(), u"3");
  EXPECT_EQ(added.Get(1)->Text().str(), u"1");
  EXPECT_EQ(added.Get(2)->Text().str(), u"2");

  Document other;
  other.nodes.setId("Id", 3);
  other.nodes.setId("Id", 1);
  other.nodes.setId("Id", 2);
  const IXMLNodeList set = other.root->ChildNodes();
  // setId keeps a single child and overwrites its text, so only the last value, 2, is left.
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.Get(0)->Text().str(), u"2");
}

TEST(ChildNodes, TryGetBoolReadsWordsAndNumbers) {
  struct Case {
    const char* name;
    const char16_t* text;
    bool before;
    bool after;
  };
  // Each row starts the output at the opposite of what a successful read gives, so a read that did
  // nothing fails the row. "-1" reads as true and "0" as false. The words match regardless of
  // case. The "yes" row only shows that no true was written.
  const Case cases[] = {
      {"true", u"true", false, true},  {"False", u"False", true, false}, {"TRUE", u"TRUE", false, true},
      {"minus one", u"-1", false, true}, {"zero", u"0", true, false},
      {"no truth value", u"yes", false, false},  // unchanged
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Document doc;
    add_text_child(doc.root, u"Flag", row.text);
    bool value = row.before;
    doc.nodes.tryGetBool("Flag", value);
    EXPECT_EQ(value, row.after);
  }
}

TEST(ChildNodes, WithoutANodeOrANameNothingHappens) {
  // A wrapper over no node: every call does nothing and findChild answers null.
  xml::ChildNodes empty(nullptr);
  int value = 5;
  empty.tryGetInt("Int", value);
  empty.setInt("Int", 3);
  empty.addId("Id", 3);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(empty.findChild("Int"), nullptr);

  Document doc;
  // A null child name is ignored by setters, adders and getters alike, so the root keeps no
  // children and value keeps 5.
  doc.nodes.setInt(nullptr, 3);
  doc.nodes.addId(nullptr, 3);
  doc.nodes.tryGetInt(nullptr, value);
  EXPECT_EQ(doc.nodes.findChild(nullptr), nullptr);
  EXPECT_EQ(doc.root->ChildNodes().Count(), 0);
  EXPECT_EQ(value, 5);

  // setNode moves the wrapper to another node.
  _di_IXMLNode child = doc.root->AddChild(u"Group");
  doc.nodes.setNode(child);
  doc.nodes.setInt("Int", 1);
  EXPECT_NE(child->ChildNodes().FindNode(u"Int"), nullptr);
  EXPECT_EQ(doc.root->ChildNodes().FindNode(u"Int"), nullptr);
}

TEST(ChildNodes, CopiesShareTheNode) {
  Document doc;
  // The copy shares the node handle, so a write through the copy is seen through the original.
  xml::ChildNodes copy = doc.nodes;
  copy.setInt("Int", 4);
  int value = 0;
  doc.nodes.tryGetInt("Int", value);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(doc.root.use_count(), 3);  // the document's root, the wrapper and its copy
}

}  // namespace
