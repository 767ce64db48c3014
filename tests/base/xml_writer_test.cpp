/*
 * Tests the XML writer, which writes to a buffer or a file, names elements and attributes by id
 * through a name table or a callback, and indents by the depth it keeps. Its state is global: the
 * target, the encoding set by set_encoding_type, the names and the depth persist between calls.
 * Each test therefore sets the encoding first and ends with xml_free_buffer_for_save or
 * xml_close_file. Setting up a target writes the declaration line at once, and write_body cuts it
 * off so that rows compare only the body.
 */
#include "base/xml_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/QvBuff.h"
#include "temp_dir.h"

namespace {

// The names of the documents below, deliberately not in alphabetical order.
enum Id { DOC, ITEM, EMPTY, A, B, KIND, N, E };
// Each name's position matches its enum Id value.
const char* const kNames[] = {"doc", "item", "empty", "a", "b", "kind", "n", "e"};
constexpr int kNameCount = 8;

// An empty buffer can have null data, which is read as an empty string.
std::string text_of(const QvBuff& buff) {
  return buff.data() != nullptr ? std::string(reinterpret_cast<const char*>(buff.data()), buff.length()) : std::string();
}

// The file is read in binary so that bytes compare exactly; a missing file gives an empty string.
std::string golden(const char* name) {
  std::ifstream in(std::string(COLLISIONS_TEST_SOURCE_DIR) + "/golden/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Note the two spaces before encoding; the line is 39 bytes long, counting the newline.
const std::string kDeclarationNone = "<?xml version=\"1.0\"  encoding=\"none\"?>\n";

// Writes into a buffer with the encoding and newline mode given; returns what follows the
// declaration.
template <class Body>
std::string write_body(int encoding, int newline_mode, Body body) {
  QvBuff buff;
  set_encoding_type(encoding);
  xml_set_buffer_for_save(&buff, kNames, kNameCount);
  const std::size_t declaration = buff.length();
  // In any mode other than XML_NL_DROP_CR, xml_initialize is called, and it writes a second
  // declaration (see NamesFromACallback). start then skips that copy as well.
  if (newline_mode != XML_NL_DROP_CR) xml_initialize(kNames, kNameCount, nullptr, newline_mode);
  const std::size_t start = newline_mode != XML_NL_DROP_CR ? buff.length() : declaration;
  body();
  xml_free_buffer_for_save();
  // Put back so that the encoding does not carry into the next test.
  set_encoding_type(ENCD_NONE);
  return text_of(buff).substr(start);
}

TEST(XmlWriter, EmptyDocumentIsTheDeclarationLine) {
  QvBuff buff;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, nullptr, 0);
  xml_free_buffer_for_save();
  EXPECT_EQ(text_of(buff), kDeclarationNone);
  EXPECT_EQ(buff.length(), 39u);
}

TEST(XmlWriter, DeclarationNamesTheEncoding) {
  // encd_name is indexed by the encoding type to give the name written in the declaration.
  for (int encoding : {ENCD_NONE, ENCD_ISO_8859_2, ENCD_UTF_8}) {
    QvBuff buff;
    set_encoding_type(encoding);
    xml_set_buffer_for_save(&buff, nullptr, 0);
    xml_free_buffer_for_save();
    EXPECT_EQ(text_of(buff), std::string("<?xml version=\"1.0\"  encoding=\"") + encd_name[encoding] + "\"?>\n");
  }
  set_encoding_type(ENCD_NONE);
}

TEST(XmlWriter, TextEscapingAndNewlines) {
  struct Row {
    const char* name;
    int encoding;
    int newline_mode;
    std::string input;
    std::string expected;
  };
  // Mode 1 writes CR LF as <br/>. A lone CR is dropped in both modes. Bytes go through unchanged
  // under none and are converted from the single-byte code page under the other two encodings.
  const std::vector<Row> rows = {
      {"entities", ENCD_NONE, 0, "a<b & c", "a&lt;b &amp; c"},
      {"quotes and greater-than", ENCD_NONE, 0, "\"x' >", "&quot;x&apos; &gt;"},
      {"CR LF keeps the LF", ENCD_NONE, 0, "x\r\ny", "x\ny"},
      {"CR LF as a break", ENCD_NONE, 1, "x\r\ny", "x<br/>y"},
      {"lone CR dropped", ENCD_NONE, 0, "x\ry", "xy"},
      {"lone CR dropped with breaks", ENCD_NONE, 1, "x\ry\n", "xy\n"},
      {"bytes unchanged under none", ENCD_NONE, 0, "\xB9\xA5", "\xB9\xA5"},
      {"Polish letters to ISO-8859-2", ENCD_ISO_8859_2, 0, "\xB9\xA5\x8C\xE6", "\xB1\xA1\xA6\xE6"},
      {"UTF-8 documents get UTF-8", ENCD_UTF_8, 0, "\xB3\xF3", "\xC5\x82\xC3\xB3"},
      // Under "none" every byte is written unchanged, controls included (the settings
      // keep their texts); a document that names a real encoding gets no control that
      // XML does not allow. Tab and line feed are kept in every encoding.
      {"controls unchanged under none", ENCD_NONE, 0, "a\x01" "b\x0B" "c\x1F" "d\x7F" "e\tf\n",
       "a\x01" "b\x0B" "c\x1F" "d\x7F" "e\tf\n"},
      {"controls as '?' in ISO-8859-2", ENCD_ISO_8859_2, 0, "\x0C\xB9", "?\xB1"},
      {"controls as U+FFFD in UTF-8", ENCD_UTF_8, 0, "a\x08" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(write_body(row.encoding, row.newline_mode, [&] { xml_txt(row.input.c_str()); }), row.expected);
  }
}

TEST(XmlWriter, SmallPrimitives) {
  // Empty and null text write nothing. The _nl variants add a newline, and the _ap variants wrap
  // the escaped text in double quotes.
  EXPECT_EQ(write_body(ENCD_NONE, 0, [] { xml_txt_nl(""); xml_txt_nl(nullptr); xml_txt(nullptr); }), "");
  EXPECT_EQ(write_body(ENCD_NONE, 0, [] { xml_txt_nl("a"); xml_txt_ap("<"); xml_txt_apnl("b"); }), "a\n\"&lt;\"\"b\"\n");
  // xml_txt_raw, xml_put and xml_print write without escaping.
  EXPECT_EQ(write_body(ENCD_NONE, 0, [] { xml_txt_raw("<&>"); xml_put('!'); xml_print("%d-%s", 7, "x"); }), "<&>!7-x");
}

TEST(XmlWriter, NestedElementsWithText) {
  const std::string body = write_body(ENCD_NONE, 0, [] {
    elem_start(A);
    elem_start(B);
    xml_txt("text");
    elem_stop_txt(B);
    elem_stop(A);
  });
  // Each start puts a newline and two spaces per depth before its tag. elem_stop_txt closes on the
  // same line as the text, while elem_stop closes on a new line.
  EXPECT_EQ(body, "\n<a>\n  <b>text</b>\n</a>");
  EXPECT_EQ(xml_get_depth(), 0);
}

TEST(XmlWriter, EmptyElementWithAttributeKeepsTheDepth) {
  const std::string body = write_body(ENCD_NONE, 0, [] {
    const int before = xml_get_depth();
    // Attributes are given as id/value pairs ended by -1. The element is closed with "/>" and the
    // depth is left as it was.
    elem_start_stop_arg(E, N, "v", -1);
    EXPECT_EQ(xml_get_depth(), before);
  });
  EXPECT_EQ(body, "\n<e n=\"v\"/>");
}

// Each element function is used once, and the result is compared with a stored file. The u""
// literal exercises the wide-text overload.
TEST(XmlWriter, GoldenDocumentOfEveryElementFunction) {
  QvBuff buff;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, kNames, kNameCount);
  elem_arg_start(DOC, KIND, "list", N, "\"1\"", -1);
  elem_arg_end();
  elem_start_stop_txt(ITEM, "first");
  elem_start_stop_txt(ITEM, u"a<b & c");
  elem_start_stop_arg(EMPTY, -1);
  elem_start(A);
  elem_start(B);
  xml_txt("text");
  elem_stop_txt(B);
  elem_cdata("raw <x>");
  const unsigned char bytes[] = {0x00, 0x01, 0x02, 0xFF};
  elem_mime_cdata(bytes, sizeof bytes);
  elem_stop(A);
  elem_stop(DOC);
  xml_free_buffer_for_save();
  EXPECT_EQ(text_of(buff), golden("elements.xml"));
  EXPECT_EQ(xml_get_depth(), 0);
}

TEST(XmlWriter, FileTargetWritesTheSameBytes) {
  TempDir dir;
  set_encoding_type(ENCD_NONE);
  // Writing to a file gives the same declaration and body as writing to a buffer.
  ASSERT_TRUE(xml_open_file_for_save(dir.wide("out.xml").c_str(), kNames, kNameCount, nullptr, XML_NL_DROP_CR));
  elem_start(A);
  elem_stop(A);
  EXPECT_TRUE(xml_close_file());
  EXPECT_EQ(dir.read("out.xml"), kDeclarationNone + "\n<a>\n</a>");

  // Opening fails with false when the directory does not exist.
  EXPECT_FALSE(xml_open_file_for_save(dir.wide("missing/out.xml").c_str(), kNames, kNameCount, nullptr, 0));
}

TEST(XmlWriter, NamesFromACallback) {
  QvBuff buff;
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, nullptr, 0);
  // With no table, every name comes from the callback by id. Calling xml_initialize after the
  // buffer is set up writes the declaration a second time, hence the two copies expected.
  xml_initialize(nullptr, 0, [](int id) { return id == 3 ? "three" : "other"; }, XML_NL_DROP_CR);
  elem_start_stop_arg(3, 4, "x", -1);
  xml_free_buffer_for_save();
  EXPECT_EQ(text_of(buff), kDeclarationNone + kDeclarationNone + "\n<three other=\"x\"/>");
}

// The table holds the names sorted case-insensitively, each keeping its original index as id. For
// example, "BETA" finds Beta, whose id is 2.
TEST(XmlWriter, NamesTableSortedCaseInsensitively) {
  const char* const names[] = {"Zeta", "alpha", "Beta"};
  XML_NAME_ID* table = prepare_names_tbl(names, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table[0].name, "alpha");
  EXPECT_STREQ(table[1].name, "Beta");
  EXPECT_STREQ(table[2].name, "Zeta");
  for (int id = 0; id < 3; ++id) EXPECT_STREQ(xml_name_of(id, table, 3), names[id]);
  EXPECT_EQ(xml_bsearch_i("BETA", table, 3), 2);
  EXPECT_EQ(xml_bsearch_i("zeta", table, 3), 0);
  EXPECT_EQ(xml_bsearch_i("gamma", table, 3), -1);
  // A null table or an absent name gives -1, and a count of 0 gives no table.
  EXPECT_EQ(xml_bsearch_i("alpha", nullptr, 0), -1);
  free_names_tbl(table);
  EXPECT_EQ(prepare_names_tbl(names, 0), nullptr);
}

}  // namespace
