/*
 * Tests the XML reader, which parses a buffer or a file into an Xml_Tree and gives tags and
 * attributes ids by their index in the name table passed to the tree. Covered here: entity and
 * numeric-reference decoding, conversion from the declared encoding, error messages with line and
 * column, the nesting limit, the stop list, typed accessors, reading back what the writer wrote,
 * and date attributes. Two entry points are used. parse goes through read_xml_tree_from_buffer,
 * which reports failure as false. error_of drives read_xml directly, so the message of the thrown
 * Xml_Exception can be compared.
 */
#include "base/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QvBuff.h"
#include "base/xml_writer.h"
#include "temp_dir.h"

namespace {

// The id of each name is its index here; the tests use Name as 2, Type as 7 and version as 8. The
// array is not in alphabetical order.
const char* const kNames[] = {"Aktywny", "encoding", "Name", "Item", "Items", "Object", "Property", "Type", "version", "xml"};
constexpr int kObject = 5;
constexpr int kProperty = 6;

// first_root and first_child are held as base-class pointers, so these helpers cast them to the
// node type the reader builds.
Xml_Tree_Node* root(Xml_Tree& tree) { return static_cast<Xml_Tree_Node*>(tree.first_root); }
Xml_Tree_Node* child(Smp_Node* n) { return static_cast<Xml_Tree_Node*>(n->first_child); }

// stops and stop_count are passed through unchanged; the default of none means the whole document
// is read.
bool parse(Xml_Tree& tree, const std::string& text, const int* stops = nullptr, int stop_count = 0) {
  return read_xml_tree_from_buffer(&tree, text.data(), text.size(), stops, stop_count);
}

// The message of the parse's exception, or "" when it succeeds.
std::string error_of(const std::string& text) {
  // 10 is the number of entries in kNames.
  Xml_Tree tree(kNames, 10, 1);
  Character_Reader reader(text.data(), text.size());
  try {
    // Unlike read_xml_tree_from_buffer, this call lets the Xml_Exception out, so the message can
    // be caught.
    read_xml(&tree, nullptr, &reader, nullptr, 0);
  } catch (const Xml_Exception& e) {
    return e.message;
  }
  return "";
}

// The node first used for the declaration becomes the Object element, so the tree holds two nodes
// (Object and Property) and not three. The encoding="none" of the declaration is left in the
// global encoding type.
TEST(XmlReader, DeclarationNodeIsReusedForTheDocumentElement) {
  Xml_Tree tree(kNames, 10, 1);
  ASSERT_TRUE(parse(tree, "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object Name=\"s\">\n   <Property Name=\"a\" Type=\"2\">5</Property>\n</Object>"));
  EXPECT_EQ(get_encoding_type(), ENCD_NONE);
  ASSERT_NE(root(tree), nullptr);
  EXPECT_EQ(root(tree)->next, nullptr);
  EXPECT_EQ(root(tree)->get_tag_id(), kObject);
  EXPECT_STREQ(root(tree)->get_attrib_value("Name"), "s");
  Xml_Tree_Node* property = child(root(tree));
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->next, nullptr);
  EXPECT_EQ(property->get_tag_id(), kProperty);
  EXPECT_STREQ(property->get_value(), "5");
  // 7 is the id of Type; -1 is the default returned if it is absent.
  EXPECT_EQ(get_int(property, 7, -1), 2);
  EXPECT_EQ(tree.node_count, 2u);
}

// Leading blanks are trimmed from the value. Text after the first child, here "more", is neither
// kept nor made into a sibling node.
TEST(XmlReader, ValueIsTheTextBeforeTheFirstChild) {
  Xml_Tree tree(nullptr, 0, 1);
  ASSERT_TRUE(parse(tree, "<a>  text<b/>more</a>"));
  EXPECT_STREQ(root(tree)->get_tag(), "a");
  EXPECT_STREQ(root(tree)->get_value(), "text");
  ASSERT_NE(child(root(tree)), nullptr);
  EXPECT_STREQ(child(root(tree))->get_tag(), "b");
  EXPECT_EQ(child(root(tree))->next, nullptr);
}

TEST(XmlReader, AttributesAndEntities) {
  Xml_Tree tree(nullptr, 0, 1);
  // Quotes may be single or double, and blanks may surround '='. Entity names are matched
  // case-insensitively (&LT;). A tab in an attribute becomes a space, and a bare line feed becomes
  // CR LF.
  ASSERT_TRUE(parse(tree, "<a x='1\t&amp;2' y=\"&LT;&#65;\" z = \"l\nm\">&lt;&gt;&quot;&apos;</a>"));
  EXPECT_STREQ(root(tree)->get_attrib_value("x"), "1 &2");
  EXPECT_STREQ(root(tree)->get_attrib_value("y"), "<A");
  EXPECT_STREQ(root(tree)->get_attrib_value("z"), "l\r\nm");
  EXPECT_STREQ(root(tree)->get_value(), "<>\"'");
}

// References above 255 become one byte through the code page, whatever encoding the document
// declares. A value with no byte there becomes '?', and &#0; writes nothing.
TEST(XmlReader, NumericReferencesBeyondOneByteGoThroughTheCodePage) {
  struct Row {
    const char* name;
    const char* declaration;
    const char* input;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"L with stroke", "none", "&#321;", "\xA3"},
      {"s with acute", "none", "&#347;", "\x9C"},
      {"no byte in the code page", "none", "&#26085;", "?"},
      {"up to 255 as the byte", "none", "&#185;", "\xB9"},
      {"zero gives nothing", "none", "a&#0;b", "ab"},
      {"L with stroke in UTF-8", "utf-8", "&#321;", "\xA3"},
      {"L with stroke in ISO-8859-2", "iso-8859-2", "&#321;", "\xA3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Xml_Tree tree(nullptr, 0, 1);
    ASSERT_TRUE(parse(tree, std::string("<?xml version=\"1.0\" encoding=\"") + row.declaration + "\"?><a>" + row.input + "</a>"));
    EXPECT_STREQ(root(tree)->get_value(), row.expected);
  }
}

// The number of a reference is read as "%d" reads it into a 32-bit int, by its low 32 bits
// whatever its length, so that the 32-bit and the 64-bit builds read a document alike.
TEST(XmlReader, NumericReferencesReadTheNumberByItsLow32Bits) {
  struct Row {
    const char* name;
    const char* input;
    const char* expected;
  };
  // Worked example for the minus row: -4294967231 is -(2^32 - 65), whose low 32 bits are 65. Hex
  // references (&#x41;) are not read as hex: 'x' is not a digit, so nothing is read and nothing is
  // written.
  const std::vector<Row> rows = {
      {"2^32 + 65", "ColorA=&#4294967361;BC", "ColorA=ABC"},
      {"2^32 + 77 in a name", "form&#4294967373;ain", "formMain"},
      {"2^64 + 65, past a 64-bit long", "&#18446744073709551681;", "A"},
      {"2^100 + 65", "&#1267650600228229401496703205441;", "A"},
      {"2^32 + 321 goes through the code page as 321", "&#4294967617;", "\xA3"},
      {"2^31 is negative as an int", "a&#2147483648;b", "a?b"},
      {"2^32 is 0: nothing", "a&#4294967296;b", "ab"},
      {"minus (2^32 - 65)", "&#-4294967231;", "A"},
      {"a plus sign and blanks before it", "&# +65;", "A"},
      {"digits up to the first other character", "&#65x;", "A"},
      {"no digits: nothing", "a&#x41;b", "ab"},
      {"a sign alone: nothing", "a&#-;b", "ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Xml_Tree tree(nullptr, 0, 1);
    // Each reference is placed both in an attribute and in the element text, so the two decoding
    // paths must agree.
    ASSERT_TRUE(parse(tree, std::string("<?xml version=\"1.0\" encoding=\"none\"?><a v=\"") + row.input + "\">" +
                                row.input + "</a>"));
    EXPECT_STREQ(root(tree)->get_value(), row.expected);
    EXPECT_STREQ(root(tree)->get_attrib_value("v"), row.expected);
  }
}

TEST(XmlReader, ValuesConvertFromTheDeclaredEncoding) {
  Xml_Tree tree(nullptr, 0, 1);
  // With no declaration the input is taken as UTF-8; each two-byte sequence here comes out as one
  // byte.
  ASSERT_TRUE(parse(tree, "<a v=\"\xC5\x82\">\xC3\xB3</a>"));  // no declaration: UTF-8
  EXPECT_STREQ(root(tree)->get_attrib_value("v"), "\xB3");
  EXPECT_STREQ(root(tree)->get_value(), "\xF3");
}

// Lines count from 0, and the column is the number of characters read on that line, ending with
// the one that raised the error. For example, "<a x=1" is 6 characters, so the unquoted value
// fails at column 6.
TEST(XmlReader, ErrorsNameTheirLineAndColumn) {
  struct Row {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"case-insensitive close tag", "<a></A>", ""},
      {"mismatched close tag", "<a>\n<b></c></a>", "Mismatched close tag near line 1, column 7\n"},
      {"unknown entity", "<a>&foo;</a>", "Unknown entity: foo; near line 0, column 8\n"},
      {"missing end tag", "<a><b></b>", "Missing end tag near line 0, column 10\n"},
      {"no element at all", "   ", "Missing end tag near line 0, column 3\n"},
      {"single tag without >", "<a/x>", "Expected > for tag <a/> near line 0, column 4\n"},
      {"attribute without value", "<a x y=\"1\">", "Error in attribute processing near line 0, column 6\n"},
      {"unquoted attribute", "<a x=1>", "Error in attribute processing near line 0, column 6\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(error_of(row.input), row.expected);
  }
}

// read_xml_tree_from_buffer turns the exception into false and leaves update_count at 0. The nodes
// built before the error, a and b, stay in the tree.
TEST(XmlReader, FailedParseReportsFalseAndKeepsItsNodes) {
  Xml_Tree tree(nullptr, 0, 1);
  EXPECT_FALSE(parse(tree, "<a><b></b>"));
  EXPECT_EQ(tree.update_count, 0u);
  EXPECT_EQ(tree.node_count, 2u);
}

TEST(XmlReader, NestingIsLimited) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  Xml_Tree deep_enough(nullptr, 0, 1);
  EXPECT_TRUE(parse(deep_enough, nested(kXmlMaxNesting)));
  // Each <e> becomes one node.
  EXPECT_EQ(deep_enough.node_count, static_cast<std::uint32_t>(kXmlMaxNesting));
  // 1538 is 3 × 512 + 2; by the column rule above, that is just past the name of the 513th opening
  // tag.
  EXPECT_EQ(error_of(nested(kXmlMaxNesting + 1)), "Elements nested too deep near line 0, column 1538\n");
  Xml_Tree hostile(nullptr, 0, 1);
  // A depth far past the limit is refused with false like any other error.
  EXPECT_FALSE(parse(hostile, nested(200000)));
}

// Once a start tag whose id is in the stop list is read, the parse ends with success. The first
// Property therefore gets no value, and the second is never read.
TEST(XmlReader, StopListEndsTheParseAfterTheStartTag) {
  Xml_Tree tree(kNames, 10, 1);
  const int stops[] = {kProperty};
  ASSERT_TRUE(parse(tree, "<Object><Property>1</Property><Property>2</Property></Object>", stops, 1));
  ASSERT_NE(child(root(tree)), nullptr);
  EXPECT_EQ(child(root(tree))->get_value(), nullptr);
  EXPECT_EQ(child(root(tree))->next, nullptr);
}

// Tag ids are found case-insensitively, and the node keeps the table's spelling. Looking up an
// attribute by its text, however, compares case-sensitively with the table's spelling, while
// lookup by id 2 works.
TEST(XmlReader, AttributeNamesByTextAreCaseSensitive) {
  Xml_Tree tree(kNames, 10, 1);
  ASSERT_TRUE(parse(tree, "<object name=\"x\"/>"));
  EXPECT_EQ(root(tree)->get_tag_id(), kObject) << "ids are assigned case-insensitively";
  EXPECT_STREQ(root(tree)->get_tag(), "Object");
  EXPECT_EQ(root(tree)->get_attrib_value("name"), nullptr) << "the table spells it Name";
  EXPECT_STREQ(root(tree)->get_attrib_value("Name"), "x");
  EXPECT_STREQ(root(tree)->get_attrib_value(2), "x");
}

TEST(XmlReader, CommentsDoctypeAndCdata) {
  Xml_Tree tree(nullptr, 0, 1);
  // The comment and DOCTYPE are skipped. The CDATA section becomes a child node of id kCdata
  // holding its text unescaped, and the element's value stays the text before it.
  ASSERT_TRUE(parse(tree, "<!-- c --><!DOCTYPE a><a>v<![CDATA[x<y]]></a>"));
  EXPECT_STREQ(root(tree)->get_value(), "v");
  ASSERT_NE(child(root(tree)), nullptr);
  EXPECT_EQ(child(root(tree))->get_tag_id(), Xml_Tree_Node::kCdata);
  EXPECT_STREQ(child(root(tree))->get_value(), "x<y");
}

TEST(XmlReader, FilesAndTypedAccessors) {
  TempDir dir;
  dir.write("t.xml", "<a i=\"12\" d=\"2.5\" h=\"1F\" b=\"0110\">\n  -7\n</a>");
  Xml_Tree tree(nullptr, 0, 1);
  ASSERT_TRUE(read_xml_tree(&tree, dir.wide("t.xml").c_str()));
  Xml_Tree_Node* a = root(tree);
  // The value "\n  -7\n" is read with its surrounding whitespace ignored.
  EXPECT_EQ(get_int(a), -7);
  EXPECT_EQ(get_int(a, "i", 0), 12);
  EXPECT_EQ(get_int(a, "missing", 3), 3);
  EXPECT_DOUBLE_EQ(get_double(a, "d", 0.0), 2.5);
  // Hex "1F" is 31.
  EXPECT_EQ(get_int64_from_hex(a, "h"), 31);
  EXPECT_TRUE(get_bool("true"));
  EXPECT_FALSE(get_bool("True"));
  // A lone LF becomes CR LF, and an existing CR LF is kept as it is. The copy is released with
  // str_free.
  char* crlf = str_dup_0D("a\r\nb\nc");
  EXPECT_STREQ(crlf, "a\r\nb\r\nc");
  str_free(crlf);
  bool flags[4] = {};
  a->add_attrib("B", "0110");
  str_to_bools(a, 99, flags, flags + 3);  // no attribute with that id: nothing changes
  EXPECT_FALSE(flags[1]);
  const bool values[] = {true, false, true};
  // The end pointer is included in the range: values to values + 2 gives three characters.
  EXPECT_STREQ(bools_to_str(values, values + 2), "101");

  Xml_Tree missing(nullptr, 0, 1);
  EXPECT_FALSE(read_xml_tree(&missing, dir.wide("none.xml").c_str()));
}

// Escaped characters in an attribute and CR LF in text survive a round trip. The writer drops the
// CR, and the reader turns the LF back into CR LF.
TEST(XmlReader, ReadsWhatTheWriterWrote) {
  enum { DOC, ITEM, KEY };
  const char* const names[] = {"doc", "item", "key"};
  QvBuff buff;
  // ENCD_NONE leaves bytes unconverted, so the read-back text matches byte for byte.
  set_encoding_type(ENCD_NONE);
  xml_set_buffer_for_save(&buff, names, 3);
  elem_start(DOC);
  elem_start_stop_arg(ITEM, KEY, "a<\"b\">&'c'", -1);
  elem_start_stop_txt(ITEM, "x & y\r\nz");
  elem_stop(DOC);
  xml_free_buffer_for_save();

  Xml_Tree tree(names, 3, 1);
  ASSERT_TRUE(parse(tree, std::string(reinterpret_cast<const char*>(buff.data()), buff.length())));
  Xml_Tree_Node* first = child(root(tree));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->get_attrib_value(KEY), "a<\"b\">&'c'");
  EXPECT_STREQ(static_cast<Xml_Tree_Node*>(first->next)->get_value(), "x & y\r\nz");
}

TEST(XmlReader, DateTimeAttributesFollowTheFormatSettings) {
  constexpr int kName = 2;
  constexpr int kType = 7;
  constexpr int kVersion = 8;
  Xml_Tree tree(kNames, 10, 1);
  // The Name value is in the ISO date-time form, Type is unreadable, version is absent, and
  // Aktywny is in a dotted local form.
  ASSERT_TRUE(parse(tree, "<Object Name=\"2024-03-15 12:30:45\" Type=\"not a date\" Aktywny=\"15.03.2024\"/>"));
  Xml_Tree_Node* object = root(tree);
  ASSERT_NE(object, nullptr);

  TDateTime date;
  read_date_time(&date, object, kName);
  EXPECT_NEAR(date.Val, EncodeDate(2024, 3, 15).Val + EncodeTime(12, 30, 45, 0).Val, 1e-9);

  // Unreadable or absent: today's date at midnight (taken on either side of the call,
  // in case the day changes meanwhile).
  for (int id : {kType, kVersion}) {
    SCOPED_TRACE(id);
    const double before = Date().Val;
    // The preset value would show if the call left the date unchanged.
    date = TDateTime(-5.0);
    read_date_time(&date, object, id);
    const double after = Date().Val;
    EXPECT_TRUE(date.Val == before || date.Val == after) << date.Val;
  }

  // The user's own date format.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = u"dd.mm.yyyy";
  // Id 0 is Aktywny; its dotted date parses only under the format set just above. The settings are
  // restored right after, so other tests see the global settings unchanged.
  read_date_time(&date, object, 0);
  FormatSettings = saved;
  EXPECT_EQ(date.Val, EncodeDate(2024, 3, 15).Val);
}

}  // namespace
