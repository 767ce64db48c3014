#include "platform/vcl/XMLDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/utf.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"
#include "tests/platform/win/xml_characters.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch_folder() {
  const fs::path folder = fs::temp_directory_path() / ("xmldoc_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

TEST(XMLDoc, WritesDeclarationRootAttributesAndTexts) {
  _di_IXMLDocument document = NewXMLDocument();
  document->SetActive(true);
  document->SetEncoding(u"UTF-8");
  _di_IXMLNode root = document->AddChild(u"Selector");
  root->SetAttribute(u"Name", u"Ściana <zewnętrzna> & \"łuk\"");
  root->AddChild(u"Value")->SetText(u"ąĄłŁ");
  const UnicodeString xml = document->SaveToXML();
  EXPECT_EQ(xml.Pos(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), 1);

  _di_IXMLDocument back = NewXMLDocument();
  back->LoadFromXML(xml);
  _di_IXMLNode element = back->DocumentElement();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->NodeName(), UnicodeString(u"Selector"));
  EXPECT_EQ(element->GetAttribute(u"Name"), UnicodeString(u"Ściana <zewnętrzna> & \"łuk\""));
  EXPECT_FALSE(element->HasAttribute(u"Mode"));
  ASSERT_NE(element->ChildNodes().FindNode(u"Value"), nullptr);
  EXPECT_EQ(element->ChildNodes().FindNode(u"Value")->Text(), UnicodeString(u"ąĄłŁ"));
  EXPECT_EQ(element->ChildNodes().FindNode(u"Other"), nullptr);
}

// A reader measures a value before it takes it: the length that GetAttribute and Text
// give, in UTF-16 code units, counted no further than one past the most given.
TEST(XMLDoc, TheLengthOfAValueIsCountedAsItReadsNoFurtherThanPastTheMost) {
  struct Row {
    const char* name;
    const char16_t* element;  // an element <e> with an attribute v and its text
  };
  const Row rows[] = {
      {"ASCII", u"<e v='walls'>walls</e>"},
      {"two-byte letters", u"<e v='ściana'>ściana</e>"},
      {"three-byte characters", u"<e v='\u20AC\uFFFD'>\u20AC\uFFFD</e>"},
      {"a character past U+FFFF, a surrogate pair", u"<e v='a\U0001D11Eb'>a\U0001D11Eb</e>"},
      {"references", u"<e v='&amp;&#x1D11E;&#233;'>&lt;&#x1D11E;&#233;</e>"},
      {"texts and a CDATA section joined", u"<e v=''>ab<![CDATA[<c>]]>\u0142</e>"},
      {"an element without text", u"<e/>"},
      {"an element of elements", u"<e v='x'><f>text</f></e>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    _di_IXMLDocument document = NewXMLDocument();
    document->LoadFromXML(row.element);
    const _di_IXMLNode element = document->DocumentElement();
    const auto value = static_cast<std::size_t>(element->GetAttribute(u"v").Length());
    const auto text = static_cast<std::size_t>(element->Text().Length());
    const std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(element->AttributeLength(u"v", unlimited), value);
    EXPECT_EQ(element->TextLength(unlimited), text);
    EXPECT_EQ(element->AttributeLength(u"v", value), value);
    EXPECT_EQ(element->TextLength(text), text);
    if (value > 0) {
      EXPECT_EQ(element->AttributeLength(u"v", value - 1), value);
    }
    if (text > 0) {
      EXPECT_EQ(element->TextLength(text - 1), text);
    }
    EXPECT_EQ(element->AttributeLength(u"missing", unlimited), 0u);
  }
  // A long value counts to one past the most, wherever that falls (here amid a pair).
  _di_IXMLDocument document = NewXMLDocument();
  std::u16string long_value;
  for (int i = 0; i < 1000; ++i) long_value += u"\U0001D11E";
  document->LoadFromXML(u"<e v='" + long_value + u"'>" + long_value + u"</e>");
  const _di_IXMLNode element = document->DocumentElement();
  for (const std::size_t most : {std::size_t{0}, std::size_t{10}, std::size_t{11}, std::size_t{1999}}) {
    SCOPED_TRACE(most);
    EXPECT_EQ(element->AttributeLength(u"v", most), most + 1);
    EXPECT_EQ(element->TextLength(most), most + 1);
  }
  EXPECT_EQ(element->AttributeLength(u"v", 2000), 2000u);
  EXPECT_EQ(element->TextLength(5000), 2000u);
}

TEST(XMLDoc, AStreamGetsItsSizeThenTheTextInPiecesAsItIsMade) {
  // A document may hold a text as large as a project stream: the stream is written while
  // the text is made, never from a whole copy of it.
  class Recorded final : public TStream {
   public:
    int Read(void*, int) override { return 0; }
    int Write(const void* buffer, int count) override {
      bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
      largest = std::max(largest, count);
      return count;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return static_cast<std::int64_t>(bytes.size()); }
    void SetSize(std::int64_t size) override {
      if (bytes.empty()) announced = size;
    }
    std::string bytes;
    int largest = 0;
    std::int64_t announced = -1;  // the size the stream was given before the first write
  };
  const fs::path folder = scratch_folder();
  struct Row {
    const char* name;
    std::u16string text;
  };
  const Row rows[] = {{"a small text", u"ściana & <łuk>"},
                      {"a text of megabytes", std::u16string(1 << 20, u'\u0142')}};  // 2 MiB in UTF-8
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    _di_IXMLDocument document = NewXMLDocument();
    document->AddChild(u"Selector")->AddChild(u"Value")->SetText(row.text);
    Recorded stream;
    document->SaveToStream(&stream);
    const fs::path file = folder / "pieces.xml";
    document->SaveToFile(UnicodeString(win::from_utf8(file.string())));
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stream.bytes, saved);
    EXPECT_EQ(UnicodeString(win::from_utf8(stream.bytes)), document->SaveToXML());
    EXPECT_EQ(stream.bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Selector>", 0), 0u);
    // Never the whole text at once: pieces as they are made (a long value in one piece
    // from the document's own storage).
    EXPECT_LT(static_cast<std::size_t>(stream.largest), stream.bytes.size());
    // And its size first, so that a stream in memory is made at its size once.
    EXPECT_EQ(stream.announced, static_cast<std::int64_t>(stream.bytes.size()));
  }
  fs::remove_all(folder);
}

// The strict reader's count of a text.
std::size_t counted_nodes(const std::string& text) {
  vcl_xml_detail::StrictReader reader;
  EXPECT_TRUE(reader.read(text, true)) << reader.why();
  return reader.nodes();
}

// What saving would write is measured without it: its bytes, and the nodes that the
// strict reader counts in it (a text of blanks, markup characters and a long value too).
TEST(XMLDoc, TheSavedTextIsMeasuredAsItIsRead) {
  _di_IXMLDocument document = NewXMLDocument();
  _di_IXMLNode root = document->AddChild(u"Root");
  root->SetAttribute(u"Name", u"\"<&>'\u0141");
  root->AddChild(u"Blank")->SetText(u"  ");
  root->AddChild(u"Markup")->SetText(u"]]> & <b/>");
  root->AddChild(u"Long")->SetText(UnicodeString(std::u16string(3000000, u'x')));
  _di_IXMLNode list = root->AddChild(u"List");
  for (int i = 0; i < 1000; ++i) list->AddChild(u"Id")->SetText(UnicodeString(i));
  list->AddChild(u"Empty");
  const std::string text = win::to_utf8(document->SaveToXML().view());
  const TXMLDocument::Measure measure = document->MeasureSaved();
  EXPECT_EQ(measure.bytes, text.size());
  EXPECT_EQ(measure.nodes, counted_nodes(text));
  // The declaration and its two attributes, the root and its attribute, three text
  // elements, the list with its ids and the empty element.
  EXPECT_EQ(measure.nodes, 3u + 2u + 6u + 1u + 2000u + 1u);
}

TEST(XMLDoc, KeepsATextOfBlanksAndRefusesAnEmptyValue) {
  _di_IXMLDocument document = NewXMLDocument();
  _di_IXMLNode root = document->AddChild(u"Root");
  root->AddChild(u"Blank")->SetText(u"  ");
  root->AddChild(u"Empty");
  _di_IXMLDocument back = NewXMLDocument();
  back->LoadFromXML(document->SaveToXML());
  IXMLNodeList children = back->DocumentElement()->ChildNodes();
  ASSERT_EQ(children.Count(), 2);
  EXPECT_EQ(children.Get(0)->NodeValue(), UnicodeString(u"  "));
  EXPECT_FALSE(children.Get(1)->IsTextElement());
  EXPECT_THROW(children.Get(1)->NodeValue(), EVariantTypeCastError);
  EXPECT_EQ(children.Get(2), nullptr);
}

TEST(XMLDoc, RefusesDamagedTextsAndBadNames) {
  _di_IXMLDocument document = NewXMLDocument();
  EXPECT_THROW(document->LoadFromXML(u"<Root><Open></Root>"), EDOMParseError);
  EXPECT_THROW(document->LoadFromXML(u""), EDOMParseError);
  EXPECT_EQ(document->DocumentElement(), nullptr);
  _di_IXMLNode root = document->AddChild(u"Root");
  EXPECT_THROW(root->AddChild(u""), Exception);
  EXPECT_THROW(document->AddChild(u"Second"), Exception);
}

TEST(XMLDoc, ReadsWindows1250Declarations) {
  const std::string bytes = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><Root Name=\"\xb9\xa3\"/>";
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(0);
  _di_IXMLDocument document = NewXMLDocument();
  document->LoadFromStream(&stream);
  EXPECT_EQ(document->DocumentElement()->GetAttribute(u"Name"), UnicodeString(u"ąŁ"));
  EXPECT_EQ(document->Encoding(), UnicodeString(u"windows-1250"));
}

// The text in UTF-16 or UTF-32, in the byte order given, with a byte-order mark or not.
std::string encoded(std::u16string_view text, int width, bool big, bool mark) {
  std::u32string characters;
  if (mark) characters += U'\uFEFF';
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (win::is_high_surrogate(text[i]) && i + 1 < text.size() && win::is_low_surrogate(text[i + 1])) {
      characters += static_cast<char32_t>(0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      characters += text[i];
    }
  }
  std::string bytes;
  const auto put = [&](std::uint32_t unit) {
    for (int b = 0; b < width; ++b) {
      const int shift = 8 * (big ? width - 1 - b : b);
      bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  for (const char32_t c : characters) {
    if (width == 2 && c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(static_cast<std::uint32_t>(c));
    }
  }
  return bytes;
}

// What the parser builds from the text, counted on its tree: every node and attribute.
std::size_t parsed_nodes(const std::string& text) {
  pugi::xml_document document;
  document.load_buffer(text.data(), text.size(),
                       pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration);
  std::size_t count = 0;
  const auto walk = [&count](const auto& self, const pugi::xml_node& node) -> void {
    for (pugi::xml_node child : node.children()) {
      ++count;
      for ([[maybe_unused]] pugi::xml_attribute attribute : child.attributes()) ++count;
      self(self, child);
    }
  };
  walk(walk, document);
  return count;
}

// The strict reader counts exactly what the document builds of a well-formed text.
TEST(XMLDoc, TheNodesOfATextAreCountedAsTheDocumentBuildsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"an empty element", "<a/>", 1},
      {"attributes", "<a b=\"1\" c='2'/>", 3},
      {"quoted markup in a value", "<a b=\"x>y='z'\"/>", 2},
      {"texts between elements", "<a>x<b>y</b>z</a>", 5},
      {"a text of blanks alone", "<a> </a>", 2},
      {"a text of blanks after a comment", "<a><!-- c -->\n</a>", 2},
      {"a text of blanks before a comment", "<a>\n<!-- c --></a>", 1},
      {"a text of blanks after a CDATA section", "<a><![CDATA[x]]> </a>", 2},
      {"a text split by a comment", "<a>x<!-- c -->y</a>", 3},
      {"a text split by a processing instruction", "<a>x<?pi y?>z</a>", 3},
      // As written, "&#32;" is no blank: the document keeps it beside an element.
      {"a character reference to a blank", "<a>&#32;<b/></a>", 3},
      {"a line end of CR LF alone", "<a>\r\n</a>", 2},
      {"blanks between elements", "<a>\r\n <b/>\t<b/>\n</a>", 3},
      {"markup in a comment", "<a><!-- <b c='1'/> --></a>", 1},
      {"a CDATA section", "<a><![CDATA[<b/>]]>x</a>", 3},
      {"an empty CDATA section", "<a><![CDATA[]]></a>", 2},
      {"the declaration with its attributes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", 4},
      {"a standalone declaration", "<?xml version='1.0' standalone='yes'?><a/>", 4},
      {"a document type", "<!DOCTYPE a>\n<a/>", 1},
      {"an end tag with a blank", "<a><b></b ></a>", 2},
      {"an indented document", "<a>\n  <b>1</b>\n  <b>2</b>\n</a>\n", 5},
      {"a processing instruction", "<a><?pi x=\"1\"?></a>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parsed_nodes(c.text), c.count);
    EXPECT_EQ(counted_nodes(c.text), c.count);
  }
  // The count stops once it passes the most given, refusing the text.
  std::string many = "<a>";
  for (int i = 0; i < 100; ++i) many += "<b/>";
  vcl_xml_detail::StrictReader reader(10);
  EXPECT_FALSE(reader.read(many + "</a>", true));
  EXPECT_TRUE(reader.tooManyNodes());
  EXPECT_EQ(reader.nodes(), 11u);
}

// Loading refuses every text that is not a well-formed XML 1.0 document, or that reads
// entities, and leaves the document empty.
TEST(XMLDoc, OnlyAWellFormedDocumentIsRead) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string utf16_lone = encoded(u"<r>ab</r>", 2, false, false);
  utf16_lone.insert(8, std::string("\x00\xD8", 2));  // U+D800 between the a and the b
  const Case cases[] = {
      {"two root elements", "<Collision/><Collision/>"},
      {"text before the root", "junk\"/><Collision/>"},
      {"text after the root", "<Collision/>GARBAGE <Collision/>"},
      {"an undefined entity", "<Collision Name=\"&eacute;\"/>"},
      {"a bare ampersand", "<Collision>a & b</Collision>"},
      {"a duplicate attribute", "<Collision Name=\"a\" Name=\"b\"/>"},
      {"the character U+0001", "<Collision>\x01</Collision>"},
      {"a reference to U+0001", "<Collision>&#1;</Collision>"},
      {"]]> in a text", "<Collision>]]></Collision>"},
      {"a document type with an entity", "<!DOCTYPE Collision [<!ENTITY e \"x\">]><Collision>&e;</Collision>"},
      {"an entity declared and not used", "<!DOCTYPE Collision [<!ENTITY e \"x\">]><Collision/>"},
      {"an entity of an outside document type", "<!DOCTYPE Collision SYSTEM \"c.dtd\"><Collision>&e;</Collision>"},
      {"a declaration left open", "<?xml version=\"1.0\"><xml><a/><b c=\"?>\"/></xml>"},
      {"a mismatched end tag", "<Root><Open></Root>"},
      {"no element", "<!-- nothing -->"},
      {"bytes that are no UTF-8", "<Collision>\xe9</Collision>"},
      {"a lone surrogate in UTF-16", utf16_lone},
      {"a UTF-16 text cut inside a unit", encoded(u"<r/>", 2, false, true) + "x"},
      {"a UTF-32 unit past U+10FFFF", encoded(u"<r/>", 4, true, true).replace(8, 4, std::string("\x00\x11\x00\x00", 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _di_IXMLDocument document = NewXMLDocument();
    document->LoadFromXML(u"<Kept/>");
    TMemoryStream stream;
    stream.WriteBuffer(c.text.data(), static_cast<int>(c.text.size()));
    stream.SetPosition(0);
    EXPECT_THROW(document->LoadFromStream(&stream), EDOMParseError);
    EXPECT_EQ(document->DocumentElement(), nullptr);
  }
}

// The byte cap holds for the text as it is parsed, in UTF-8: a text in an 8-bit code page
// or in UTF-16 is measured as it would be converted, and refused before it is.
TEST(XMLDoc, TheByteCapHoldsForTheTextInUTF8WhateverItsEncoding) {
  struct Case {
    const char* name;
    std::string head;
    std::string character;  // as the encoding writes it
    std::size_t utf8;       // its bytes in UTF-8
    int width;              // 2 for UTF-16 LE, else 1
  };
  const Case cases[] = {
      {"UTF-8", "", "a", 1, 1},
      {"windows-1250, the euro sign", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "\x80", 3, 1},
      {"latin1, e acute", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\xe9", 2, 1},
      {"ISO-8859-2, a ogonek", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", "\xb1", 2, 1},
      {"UTF-16, U+2200", "", std::string("\x00\x22", 2), 3, 2},
  };
  const std::size_t cap = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text_of = [&](std::size_t characters) {
      std::string text = c.head;
      const std::string open = c.width == 2 ? encoded(u"<r>", 2, false, false) : "<r>";
      const std::string close = c.width == 2 ? encoded(u"</r>", 2, false, false) : "</r>";
      text += open;
      for (std::size_t i = 0; i < characters; ++i) text += c.character;
      return text + close;
    };
    // The head and the tags are ASCII: one byte a character in UTF-8.
    const std::size_t markup = c.head.size() + 7;
    const std::size_t fits = (cap - markup) / c.utf8;
    _di_IXMLDocument document = NewXMLDocument();
    document->SetMaxBytes(cap);
    const std::string within = text_of(fits);
    TMemoryStream stream;
    stream.WriteBuffer(within.data(), static_cast<int>(within.size()));
    stream.SetPosition(0);
    document->LoadFromStream(&stream);
    EXPECT_EQ(document->DocumentElement()->Text().Length(), static_cast<int>(fits));

    const std::string past = text_of(fits + 1);
    TMemoryStream more;
    more.WriteBuffer(past.data(), static_cast<int>(past.size()));
    more.SetPosition(0);
    try {
      document->LoadFromStream(&more);
      ADD_FAILURE() << "read";
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(error.Message.str(), u"the text takes " + UnicodeString(static_cast<unsigned long long>(markup + (fits + 1) * c.utf8)).str() +
                                         u" bytes in UTF-8, more than the 1000 bytes a document may take");
    }
    EXPECT_EQ(document->DocumentElement(), nullptr);
  }
}

// A text of more nodes than the document's cap is refused before anything is built: a
// node parsed takes some 64 bytes where its text may take four.
TEST(XMLDoc, ATextOfMoreNodesThanTheCapIsRefusedBeforeItIsBuilt) {
  const auto repeated = [](const std::string& open, const std::string& item, std::size_t times, const std::string& close) {
    std::string text = open;
    text.reserve(open.size() + item.size() * times + close.size());
    for (std::size_t i = 0; i < times; ++i) text += item;
    return text + close;
  };
  const std::size_t cap = 100000;
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  std::string attributes = "<r";
  for (std::size_t i = 0; i < cap; ++i) attributes += " a" + std::to_string(i) + "=''";
  const Case cases[] = {
      // The root counts as one node.
      {"the cap of elements", repeated("<r>", "<a/>", cap - 1, "</r>"), true},
      {"one element more", repeated("<r>", "<a/>", cap, "</r>"), false},
      {"one attribute more", attributes + "/>", false},
      // An element and its text are two nodes.
      {"one text more", repeated("<r>", "<a>1</a>", cap / 2, "</r>"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    stream.WriteBuffer(c.text.data(), static_cast<int>(c.text.size()));
    stream.SetPosition(0);
    _di_IXMLDocument document = NewXMLDocument();
    document->SetMaxNodes(cap);
    if (c.read) {
      document->LoadFromStream(&stream);
      ASSERT_NE(document->DocumentElement(), nullptr);
      EXPECT_EQ(document->DocumentElement()->ChildNodes().Count(), static_cast<int>(cap - 1));
      continue;
    }
    try {
      document->LoadFromStream(&stream);
      ADD_FAILURE() << "read";
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(error.Message.str(), u"The document has more than 100000 elements, texts and attributes");
    }
    EXPECT_EQ(document->DocumentElement(), nullptr);
  }
}

struct Encoding {
  const char* name;
  int width;
  bool big;
  bool mark;
};

const Encoding kWideEncodings[] = {
    {"UTF-16 LE with its mark", 2, false, true}, {"UTF-16 LE", 2, false, false},
    {"UTF-16 BE with its mark", 2, true, true},  {"UTF-16 BE", 2, true, false},
    {"UTF-32 LE with its mark", 4, false, true}, {"UTF-32 LE", 4, false, false},
    {"UTF-32 BE with its mark", 4, true, true},  {"UTF-32 BE", 4, true, false},
};

_di_IXMLDocument loaded_bytes(const std::string& bytes, std::size_t cap) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(0);
  _di_IXMLDocument document = NewXMLDocument();
  document->SetMaxNodes(cap);
  document->LoadFromStream(&stream);
  return document;
}

// The nodes are counted on the text as it is parsed, whatever its encoding: U+2200 is the
// bytes 00 22 in UTF-16 and U+2722 the bytes 22 27, a quote in either order, which a
// count of bytes took for the start of a value that runs to the end of the text.
TEST(XMLDoc, TheNodesOfATextInUTF16OrUTF32AreCountedAsItIsParsed) {
  const std::size_t cap = 1000;
  const auto document_of = [](std::size_t elements) {
    std::u16string text = u"<r a='\u2200\u2722' b=\"\u2200\">";
    for (std::size_t i = 0; i < elements; ++i) text += u"<e/>";
    return text + u"</r>";
  };
  for (const Encoding& e : kWideEncodings) {
    SCOPED_TRACE(e.name);
    // The root and its two attributes are three nodes.
    const _di_IXMLDocument read = loaded_bytes(encoded(document_of(cap - 3), e.width, e.big, e.mark), cap);
    ASSERT_NE(read->DocumentElement(), nullptr);
    EXPECT_EQ(read->DocumentElement()->GetAttribute(u"a"), UnicodeString(u"\u2200\u2722"));
    EXPECT_EQ(read->DocumentElement()->ChildNodes().Count(), static_cast<int>(cap - 3));
    EXPECT_THROW(loaded_bytes(encoded(document_of(cap - 2), e.width, e.big, e.mark), cap), EDOMParseError);
    EXPECT_THROW(loaded_bytes(encoded(document_of(10 * cap), e.width, e.big, e.mark), cap), EDOMParseError);
  }
}

std::string nested(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "<a>";
  for (std::size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// Elements nested deep are read and counted (the count of the reader checked against the
// document's own in this build) without recursion.
TEST(XMLDoc, ADeeplyNestedDocumentIsReadAndCounted) {
  const std::size_t depth = 50000;
  const std::string text = nested(depth);
  _di_IXMLDocument document = loaded_bytes(text, depth);
  ASSERT_NE(document->DocumentElement(), nullptr);
  EXPECT_THROW(loaded_bytes(text, depth - 1), EDOMParseError);
}

// A document nests its elements at most as deep as its cap, the root counted.
TEST(XMLDoc, ElementsNestedPastTheDepthCapAreRefused) {
  _di_IXMLDocument document = NewXMLDocument();
  document->SetMaxDepth(5);
  document->LoadFromXML(UnicodeString(win::from_utf8(nested(5))));
  ASSERT_NE(document->DocumentElement(), nullptr);
  try {
    document->LoadFromXML(UnicodeString(win::from_utf8(nested(6))));
    ADD_FAILURE() << "read";
  } catch (const EDOMParseError& error) {
    EXPECT_EQ(error.Message.str(), u"The document nests its elements more than 5 deep");
  }
  EXPECT_EQ(document->DocumentElement(), nullptr);
}

// The strict reader holds at most its budget of memory, whatever the shape of the text:
// past it the text is refused as the parser asks for more, without a cap of depth or
// nodes. A document's budget is twice its text rounded up to a power of two, and 16 MiB.
TEST(XMLDoc, TheStrictReaderHoldsNoMoreMemoryThanItsBudget) {
  {
    // A long value is held whole in the parser's buffer, and once more as it is read.
    const auto value_of = [](std::size_t size) { return "<a b='" + std::string(size, 'x') + "'/>"; };
    vcl_xml_detail::StrictReader within({.memory = std::size_t{1} << 20});
    EXPECT_TRUE(within.read(value_of(std::size_t{1} << 17), true)) << within.why();
    vcl_xml_detail::StrictReader past({.memory = std::size_t{1} << 20});
    EXPECT_FALSE(past.read(value_of(std::size_t{1} << 20), true));
    EXPECT_EQ(past.why(), "reading the document takes more than the 1048576 bytes of memory that a text of its size may take");
    EXPECT_FALSE(past.outOfMemory());
  }
  // Some 70 bytes an open element in a 32-bit process, 140 in a 64-bit one: 500,000 of
  // them in a text of 3.5 MB pass its 24 MiB.
  try {
    loaded_bytes(nested(500000), std::numeric_limits<std::size_t>::max());
    ADD_FAILURE() << "read";
  } catch (const EDOMParseError& error) {
    EXPECT_EQ(error.Message.str(), u"reading the document takes more than the 25165824 bytes of memory that a text of its size may take");
  }
  // A million attributes in one tag, each named apart: some 6 to 11 times the text's size.
  std::string attributes = "<r";
  for (int i = 0; i < 1000000; ++i) attributes += " a" + std::to_string(i) + "=''";
  EXPECT_THROW(loaded_bytes(attributes + "/>", std::numeric_limits<std::size_t>::max()), EDOMParseError);
}

// A document type may name the root and nothing more: its declarations would make the
// reader work for every element (an attribute default) or read entities, and behind an
// outside identifier the reader would pass an undefined entity over.
TEST(XMLDoc, ADocumentTypeMayNameTheRootAndNothingMore) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case refused[] = {
      {"an attribute default", "<!DOCTYPE Collision [<!ATTLIST Id d0 CDATA 'v' d1 CDATA 'v'>]><Collision><Id>1</Id></Collision>"},
      {"an empty internal subset", "<!DOCTYPE Collision []><Collision/>"},
      {"an element declaration", "<!DOCTYPE Collision [<!ELEMENT Collision ANY>]><Collision/>"},
      {"an outside document type", "<!DOCTYPE Collision SYSTEM \"x.dtd\"><Collision/>"},
      {"an undefined entity behind an outside document type",
       "<!DOCTYPE Collision SYSTEM \"x.dtd\"><Collision Name=\"caf&eacute;\"/>"},
      {"a public identifier", "<!DOCTYPE Collision PUBLIC \"-//x//y\" \"x.dtd\"><Collision/>"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    _di_IXMLDocument document = NewXMLDocument();
    try {
      document->LoadFromXML(UnicodeString(win::from_utf8(c.text)));
      ADD_FAILURE() << "read";
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(error.Message.str(), u"a document type with declarations or an outside identifier is not read");
    }
  }
  _di_IXMLDocument document = NewXMLDocument();
  document->LoadFromXML(u"<?xml version=\"1.0\"?>\n<!DOCTYPE Collision>\n<Collision Name=\"caf&#233;\"/>");
  EXPECT_EQ(document->DocumentElement()->GetAttribute(u"Name"), UnicodeString(u"café"));
}

// Loads the bytes and expects the root's attribute to read as the value given, or the text
// to be refused where the value is null; the document read, or null.
_di_IXMLDocument expect_attribute_read(const std::string& bytes, const char16_t* attribute, const char16_t* value) {
  if (value == nullptr) {
    EXPECT_THROW(loaded_bytes(bytes, 100), EDOMParseError);
    return nullptr;
  }
  _di_IXMLDocument read = loaded_bytes(bytes, 100);
  EXPECT_EQ(read->DocumentElement()->GetAttribute(attribute), UnicodeString(value));
  return read;
}

// The encoding is the one that the XML declaration names, "<?xml" and a blank at the
// start, read whole; nothing else names it.
TEST(XMLDoc, TheEncodingIsReadFromTheDeclarationAlone) {
  struct Case {
    const char* name;
    std::string text;
    const char16_t* value;  // null where the text is refused
  };
  const Case cases[] = {
      {"a processing instruction before a text in UTF-8",
       "<?xml-stylesheet type=\"text/xsl\" href=\"t.xsl\" encoding=\"windows-1250\"?><Collision Name=\"caf\xC3\xA9\"/>", u"café"},
      {"a byte that is no UTF-8 without a declaration", "<Collision Name=\"\x80\"/>", nullptr},
      {"blanks before the encoding", "<?xml version=\"1.0\"" + std::string(300, ' ') + "encoding=\"windows-1250\"?><Collision Name=\"\xB9\"/>",
       u"ą"},
      {"line ends between the pseudo-attributes", "<?xml\r\nversion = '1.0'\n\tencoding\n=\n'ISO-8859-2' ?><Collision Name=\"\xB1\"/>", u"ą"},
      {"a byte-order mark of UTF-8 and a declaration of UTF-8", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><Collision Name=\"\xC4\x85\"/>", u"ą"},
      {"a byte-order mark of UTF-8 and another encoding declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1250\"?><Collision Name=\"\xB9\"/>",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_attribute_read(c.text, u"Name", c.value);
  }
}

// Every encoding that the C library's converter knows is read by the name that the
// declaration gives; a name it does not know, or a byte that is no character of the
// encoding, is refused.
TEST(XMLDoc, EveryEncodingThatTheConverterKnowsIsRead) {
  struct Case {
    const char* encoding;
    std::string bytes;
    const char16_t* value;  // null where the text is refused
  };
  const Case cases[] = {
      {"ISO-8859-2", "\xB1\xA3\xBB", u"ąŁť"},
      {"iso-8859-2", "\xE8", u"č"},
      {"windows-1252", "\x80\x9C\xE9", u"€œé"},
      {"ISO-8859-1", "\xE9\xFF", u"éÿ"},
      {"latin1", "\xE9", u"é"},
      {"KOI8-R", "\xC1", u"а"},
      {"US-ASCII", "abc", u"abc"},
      // The system's code page by its own table: the bytes left undefined are the control
      // characters of the same number, as Windows maps them.
      {"windows-1250", "\xB9\x81", u"ą\u0081"},
      {"CP1250", "\x8A", u"Š"},
      {"windows-1252", "\x81", nullptr},  // a byte the code page leaves undefined
      {"US-ASCII", "\xE9", nullptr},
      {"x-no-such-encoding", "a", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + c.bytes);
    const std::string text = std::string("<?xml version='1.0' encoding='") + c.encoding + "'?><r n='" + c.bytes + "'/>";
    if (const _di_IXMLDocument read = expect_attribute_read(text, u"n", c.value)) {
      EXPECT_EQ(read->Encoding(), UnicodeString(win::from_utf8(c.encoding)));
    }
  }
  try {
    loaded_bytes("<?xml version='1.0' encoding='x-no-such-encoding'?><r/>", 100);
    ADD_FAILURE() << "read";
  } catch (const EDOMParseError& error) {
    EXPECT_EQ(error.Message.str(), u"the declaration names the encoding \"x-no-such-encoding\", which is not known");
  }
}

// What a declared name denotes is told by the converter, not by how it is spelled: every
// name that it takes for UTF-8 reads as UTF-8, after a byte-order mark of UTF-8 too, and
// every name of windows-1250 through the project's own table (where byte 0x81, which the
// code page leaves undefined, is U+0081). An encoding in which XML's markup is not ASCII
// (EBCDIC) can never be read: its declaration, written in ASCII, would not read as written.
TEST(XMLDoc, AnEncodingIsReadAlikeByAllItsNames) {
  struct Row {
    const char* name;
    bool mark;             // a byte-order mark of UTF-8 first
    std::string bytes;     // the value of the attribute as the encoding writes it
    const char16_t* value; // null where the text is refused
    const char* why;       // what the reason says, where it is refused
  };
  const std::string a_ogonek_utf8 = "\xC4\x85\xF0\x9F\x98\x80";  // ą U+1F600
  const char16_t* const a_ogonek = u"ą\U0001F600";
  const Row rows[] = {
      {"UTF-8", true, a_ogonek_utf8, a_ogonek, nullptr},
      {"utf8", true, a_ogonek_utf8, a_ogonek, nullptr},
      {"UTF8", true, a_ogonek_utf8, a_ogonek, nullptr},
      {"ISO-IR-193", true, a_ogonek_utf8, a_ogonek, nullptr},
      {"osf05010001", true, a_ogonek_utf8, a_ogonek, nullptr},
      {"utf8", false, a_ogonek_utf8, a_ogonek, nullptr},
      {"UTF8", false, a_ogonek_utf8, a_ogonek, nullptr},
      {"ISO-IR-193", false, a_ogonek_utf8, a_ogonek, nullptr},
      {"utf8", false, "\xC4", nullptr, "not well-formed"},  // a character cut short
      // Slashes are the converter's, not XML's: no declaration of XML can hold the name.
      {"ISO-10646/UTF8/", false, a_ogonek_utf8, nullptr, "which is no name of an encoding in XML"},
      {"UTF-8//IGNORE", false, a_ogonek_utf8, nullptr, "which is no name of an encoding in XML"},
      {"windows-1250", false, "\xB9\x81\x8C", u"ą\u0081Ś", nullptr},
      {"WINDOWS-1250", false, "\xB9\x81\x8C", u"ą\u0081Ś", nullptr},
      {"cp1250", false, "\xB9\x81\x8C", u"ą\u0081Ś", nullptr},
      {"MS-EE", false, "\xB9\x81\x8C", u"ą\u0081Ś", nullptr},
      {"ms-ee", false, "\x98\xB9", u"\u0098ą", nullptr},
      {"MS-EE", true, "\xB9", nullptr, "the byte-order mark is UTF-8's, and the declaration names the encoding \"MS-EE\""},
      // The markup is ASCII, though 0x5C is the yen sign.
      {"Shift_JIS", false, "\x82\xA0\x5C", u"\u3042\u00A5", nullptr},
      // A code page of its own, which leaves 0x81 undefined as windows-1250 does.
      {"windows-1252", false, "\x81", nullptr, "not well-formed (no character in the encoding windows-1252) at byte"},
      {"IBM037", false, "abc", nullptr, "\"IBM037\", in which XML's markup is not written in ASCII"},
      {"IBM1047", false, "abc", nullptr, "\"IBM1047\", in which XML's markup is not written in ASCII"},
      {"UTF-16", false, "abc", nullptr, "\"UTF-16\", in which XML's markup is not written in ASCII"},
      {"x-no-such-encoding", false, "abc", nullptr, "the declaration names the encoding \"x-no-such-encoding\", which is not known"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.mark ? " after a mark" : ""));
    const std::string text = std::string(row.mark ? "\xEF\xBB\xBF" : "") + "<?xml version='1.0' encoding='" + row.name +
                             "'?><r n='" + row.bytes + "'/>";
    _di_IXMLDocument read;
    std::string why;
    try {
      read = loaded_bytes(text, 100);
    } catch (const EDOMParseError& error) {
      why = error.what();
    }
    if (row.value == nullptr) {
      EXPECT_EQ(read, nullptr) << "read";
      EXPECT_NE(why.find(row.why), std::string::npos) << why;
    } else if (read == nullptr) {
      ADD_FAILURE() << why;
    } else {
      EXPECT_EQ(read->DocumentElement()->GetAttribute(u"n"), UnicodeString(row.value));
      EXPECT_EQ(read->Encoding(), UnicodeString(win::from_utf8(row.name)));
    }
  }
}

// The name of an encoding is no longer than the cap of 64 characters, told before it is
// copied or handed to the converter; the reason quotes its start alone. A name at the cap
// is a name like any other (this one not known).
TEST(XMLDoc, ADeclaredEncodingsNamePastItsCapIsRefusedUnread) {
  struct Row {
    const char* name;
    std::string text;
    std::string why;
  };
  const std::string at_cap(64, 'A');
  const std::string start = "\"" + std::string(32, 'A') + "...\"";
  const std::string longer = "the declaration names an encoding longer than the 64 characters that a name of an "
                             "encoding may have: " + start;
  const auto declaring = [](const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"" + name + "\"?><Collision/>";
  };
  const Row rows[] = {
      {"at the cap", declaring(at_cap), "the declaration names the encoding " + start + ", which is not known"},
      {"one past the cap", declaring(at_cap + "A"), longer},
      {"4 MiB", declaring(std::string(std::size_t{4} << 20, 'A')), longer},
      {"never closed", "<?xml version=\"1.0\" encoding=\"" + std::string(100, 'A'), longer},
      // A text of UTF-16, whose declaration is read by the strict reader alone.
      {"in UTF-16", encoded(win::from_utf8(declaring(std::string(std::size_t{1} << 20, 'A'))), 2, false, true), longer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      loaded_bytes(row.text, 100);
      ADD_FAILURE() << "read";
    } catch (const EDOMParseError& error) {
      // Compared in part: a reason that quoted the whole name would print for pages.
      EXPECT_EQ(std::string(error.what()).substr(0, 400), row.why);
    }
  }
}

// A carriage return in a text or a value reads back as it was written: the writer writes
// it as a character reference, where every reader turns a raw one into a line feed.
TEST(XMLDoc, ACarriageReturnReadsBackAsWritten) {
  const UnicodeString text(u"a\rb\r\nc\r");
  _di_IXMLDocument document = NewXMLDocument();
  _di_IXMLNode root = document->AddChild(u"Root");
  root->SetAttribute(u"Name", text);
  root->AddChild(u"Text")->SetText(text);
  const UnicodeString saved = document->SaveToXML();
  EXPECT_EQ(saved.view().find(u'\r'), std::u16string_view::npos);
  EXPECT_EQ(document->MeasureSaved().bytes, win::to_utf8(saved.view()).size());
  _di_IXMLDocument read = NewXMLDocument();
  read->LoadFromXML(saved);
  EXPECT_EQ(read->DocumentElement()->GetAttribute(u"Name"), text);
  EXPECT_EQ(read->DocumentElement()->ChildNodes().FindNode(u"Text")->Text(), text);
}

// pugixml's allocations fail past a size while it lives (pugixml allocates with malloc
// and frees with free by default, so blocks made before are freed alike).
class FailingLargeAllocations {
 public:
  explicit FailingLargeAllocations(std::size_t most)
      : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function()) {
    limit = most;
    pugi::set_memory_management_functions([](std::size_t size) { return size > limit ? nullptr : std::malloc(size); }, std::free);
  }
  ~FailingLargeAllocations() { pugi::set_memory_management_functions(allocate_, deallocate_); }
  FailingLargeAllocations(const FailingLargeAllocations&) = delete;
  FailingLargeAllocations& operator=(const FailingLargeAllocations&) = delete;

 private:
  static inline std::size_t limit = 0;
  pugi::allocation_function allocate_;
  pugi::deallocation_function deallocate_;
};

// When memory runs out, an edit fails whole, saying so, and leaves the node as it was; a
// load fails saying so, and leaves the document empty.
TEST(XMLDoc, AnEditOrALoadThatRunsOutOfMemoryFailsWhole) {
  _di_IXMLDocument document = NewXMLDocument();
  _di_IXMLNode root = document->AddChild(u"Root");
  _di_IXMLNode name = root->AddChild(u"Name");
  name->SetText(u"kept");
  root->SetAttribute(u"Value", u"kept");
  const UnicodeString large(std::u16string(std::size_t{1} << 20, u'x'));
  {
    const FailingLargeAllocations failing(std::size_t{1} << 19);
    EXPECT_THROW(name->SetText(large), std::bad_alloc);
    EXPECT_THROW(root->SetAttribute(u"Value", large), std::bad_alloc);
    EXPECT_THROW(root->SetAttribute(u"Other", large), std::bad_alloc);
  }
  EXPECT_EQ(name->Text(), UnicodeString(u"kept"));
  EXPECT_EQ(root->GetAttribute(u"Value"), UnicodeString(u"kept"));
  EXPECT_FALSE(root->HasAttribute(u"Other"));
  name->SetText(large);
  EXPECT_EQ(name->Text(), large);

  const std::string text = "<Root>" + std::string(std::size_t{1} << 20, 'x') + "<a/></Root>";
  _di_IXMLDocument loaded = NewXMLDocument();
  loaded->LoadFromXML(u"<Kept/>");
  {
    // The document's first page is small; the text's nodes need another.
    const FailingLargeAllocations failing(16);
    EXPECT_THROW(loaded->LoadFromXML(UnicodeString(win::from_utf8(text))), std::bad_alloc);
  }
  EXPECT_EQ(loaded->DocumentElement(), nullptr);
}

// A text in UTF-16 or UTF-32 reads whole: characters beyond U+FFFF too, and its
// declaration kept.
TEST(XMLDoc, ATextInUTF16OrUTF32ReadsWhole) {
  const std::u16string text = u"<?xml version='1.0' encoding='UTF-16'?><r n='\u0141\U0001F600'>\u2200 x</r>";
  for (const Encoding& e : kWideEncodings) {
    SCOPED_TRACE(e.name);
    const _di_IXMLDocument read = loaded_bytes(encoded(text, e.width, e.big, e.mark), 100);
    ASSERT_NE(read->DocumentElement(), nullptr);
    EXPECT_EQ(read->DocumentElement()->GetAttribute(u"n"), UnicodeString(u"\u0141\U0001F600"));
    EXPECT_EQ(read->DocumentElement()->Text(), UnicodeString(u"\u2200 x"));
    EXPECT_EQ(read->Encoding(), UnicodeString(u"UTF-16"));
  }
}

TEST(XMLDoc, AFailedSaveLeavesTheOldFile) {
  const fs::path folder = scratch_folder();
  const fs::path file = folder / "kept.xml";
  { std::ofstream(file) << "old"; }
  _di_IXMLDocument document = NewXMLDocument();
  document->AddChild(u"Root");
  document->SaveToFile(from_utf8(file.string()));
  _di_IXMLDocument back = NewXMLDocument();
  back->LoadFromFile(from_utf8(file.string()), 1024);
  EXPECT_EQ(back->DocumentElement()->NodeName(), UnicodeString(u"Root"));
  // A folder in place of the file cannot be replaced: the save fails and leaves no
  // temporary file behind.
  const fs::path blocked = folder / "blocked.xml";
  fs::create_directories(blocked / "inside");
  EXPECT_THROW(document->SaveToFile(from_utf8(blocked.string())), Exception);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2);
  EXPECT_THROW(document->SaveToFile(from_utf8((folder / "missing" / "x.xml").string())), Exception);
  fs::remove_all(folder);
}

TEST(XMLDoc, LoadingWhatIsNoRegularFileFailsAtOnceSayingWhatItIs) {
  TempDir dir;
  const std::string path = dir.file("input.xml");
  test::for_each_non_regular_file(path, [&](const test::NonRegularFileCase& row) {
    _di_IXMLDocument document = NewXMLDocument();
    document->LoadFromXML(u"<Kept/>");
    try {
      document->LoadFromFile(from_utf8(path), 1024);
      ADD_FAILURE() << "loaded";
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open the file " + path + ": " + row.why);
    }
    EXPECT_EQ(document->DocumentElement(), nullptr);
  });
}

// A file that reports no size is read up to the cap given, never to its end.
TEST(XMLDoc, AFileIsReadUpToTheCapWhateverSizeItReports) {
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  TempDir dir;
  dir.write("small.xml", "<Root/>");
  struct Row {
    const char* name;
    std::string path;
    std::uint64_t cap;
    const char* why;  // empty: loaded
  };
  const Row rows[] = {
      {"a file within the cap", dir.file("small.xml"), 7, ""},
      {"a file past the cap on its size", dir.file("small.xml"), 6, "larger than 6 bytes"},
      {"memory map, reported empty", test::kSmallUnsizedFile, 64, "larger than 64 bytes"},
      {"page map, reported empty", test::kEndlessUnsizedFile, 1 << 20, "larger than 1048576 bytes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    _di_IXMLDocument document = NewXMLDocument();
    document->LoadFromXML(u"<Kept/>");
    try {
      document->LoadFromFile(from_utf8(row.path), row.cap);
      EXPECT_STREQ(row.why, "");
      EXPECT_EQ(document->DocumentElement()->NodeName(), UnicodeString(u"Root"));
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open the file " + row.path + ": " + row.why);
      EXPECT_EQ(document->DocumentElement(), nullptr);
    }
  }
}

TEST(XMLDoc, TextsAndValuesHoldOnlyCharactersXmlAllows) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {"U+FFFE and U+FFFF", u"a\uFFFEb\uFFFF", u"a\uFFFDb\uFFFD"},
      {"lone surrogates", std::u16string{char16_t(0xD800), u'x', char16_t(0xDFFF)}, u"\uFFFDx\uFFFD"},
      {"controls", u"a\x01" u"b\x0B" u"c\x1F", u"a\uFFFDb\uFFFDc\uFFFD"},
      {"surrogate pair and tab kept", u"a\tb \U0001F600", u"a\tb \U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _di_IXMLDocument document = NewXMLDocument();
    _di_IXMLNode root = document->AddChild(u"Rule");
    root->SetAttribute(u"Value", c.text);
    root->AddChild(u"Text")->SetText(c.text);
    const UnicodeString xml = document->SaveToXML();
    EXPECT_EQ(xml_characters::first_disallowed(win::to_utf8(xml.view())), "");

    _di_IXMLDocument back = NewXMLDocument();
    back->LoadFromXML(xml);
    EXPECT_EQ(back->DocumentElement()->GetAttribute(u"Value").str(), c.expected);
    EXPECT_EQ(back->DocumentElement()->ChildNodes().FindNode(u"Text")->Text().str(), c.expected);
  }
}

TEST(XMLDoc, SaveFollowsALinkKeepsThePermissionsAndRefusesAPipe) {
  TempDir dir;
  _di_IXMLDocument document = NewXMLDocument();
  document->AddChild(u"Collision");
  dir.write("test.xml", "old");
  ASSERT_EQ(::chmod(dir.file("test.xml").c_str(), 0640), 0);
  fs::create_symlink("test.xml", dir.file("link.xml"));
  document->SaveToFile(UnicodeString(dir.wide("link.xml")));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.xml")));
  EXPECT_NE(dir.read("test.xml").find("<Collision"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("test.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(::mkfifo(dir.file("pipe.xml").c_str(), 0644), 0);
  try {
    document->SaveToFile(UnicodeString(dir.wide("pipe.xml")));
    ADD_FAILURE() << "saved";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find("pipe"), std::string::npos) << error.what();
  }
  EXPECT_EQ(fs::symlink_status(dir.file("pipe.xml")).type(), fs::file_type::fifo);
}

}  // namespace
