#include "platform/vcl/XMLDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/win/utf.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/special_files.h"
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

TEST(XMLDoc, AFailedSaveLeavesTheOldFile) {
  const fs::path folder = scratch_folder();
  const fs::path file = folder / "kept.xml";
  { std::ofstream(file) << "old"; }
  _di_IXMLDocument document = NewXMLDocument();
  document->AddChild(u"Root");
  document->SaveToFile(from_utf8(file.string()));
  _di_IXMLDocument back = NewXMLDocument();
  back->LoadFromFile(from_utf8(file.string()));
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
  test::for_each_special_file(path, [&](const test::SpecialFileCase& row) {
    _di_IXMLDocument document = NewXMLDocument();
    document->LoadFromXML(u"<Kept/>");
    try {
      document->LoadFromFile(from_utf8(path));
      ADD_FAILURE() << "loaded";
    } catch (const EDOMParseError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open the file " + path + ": " + row.why);
    }
    EXPECT_EQ(document->DocumentElement(), nullptr);
  });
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
