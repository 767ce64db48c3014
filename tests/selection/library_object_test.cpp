#include "selection/library_object.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "framework/OQFStream.h"
#include "selection/collision_config.h"
#include "tests/selection/fixture_model.h"

namespace {

using collision::Config;
using selection_test::ScratchFolder;
using selection_test::read_bytes;

void build_test(Config& config) {
  config.name = u"Instalacje / konstrukcja";
  config.Epsilon = 0.02;
  config.SecondGroup.Mode = predicate::Mode::Selected;
}

TEST(LibraryItem, FilesKeepTheItemAndTakeTheFileTime) {
  ScratchFolder folder("item");
  Config config;
  build_test(config);
  const UnicodeString path = folder.file("test.xml");
  ASSERT_TRUE(config.saveToFile(path));
  const std::string text = read_bytes(to_utf8(path));
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Collision ", 0), 0u);
  Config loaded;
  loaded.date = TDateTime(1.0);
  ASSERT_TRUE(loaded.loadFromFile(path));
  TDateTime age;
  ASSERT_TRUE(FileAge(path, age));
  EXPECT_EQ(loaded.date, age);
  EXPECT_EQ(loaded.guid, config.guid);

  // A damaged file and a missing one leave the item and its date as they were.
  { std::ofstream(to_utf8(path)) << "<Collision Epsilon=\"0.7\"><Name>half"; }
  Config untouched;
  build_test(untouched);
  const TDateTime date = untouched.date;
  EXPECT_FALSE(untouched.loadFromFile(path));
  EXPECT_FALSE(untouched.loadFromFile(folder.file("missing.xml")));
  EXPECT_EQ(untouched.Epsilon, 0.02);
  EXPECT_EQ(untouched.date, date);

  // Saving into a folder that does not exist fails and leaves no file.
  EXPECT_FALSE(config.saveToFile(folder.file("none/test.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "none"));
}

TEST(LibraryItem, StreamsLeaveTheDateAndRefuseDamagedDocuments) {
  predicate::Selector selector;
  selector.name = u"walls";
  TMemoryStream stream;
  ASSERT_TRUE(selector.saveToStream(&stream));
  stream.SetPosition(0);
  predicate::Selector loaded;
  const TDateTime date = loaded.date;
  ASSERT_TRUE(loaded.loadFromStream(&stream));
  EXPECT_EQ(loaded.name, UnicodeString(u"walls"));
  EXPECT_EQ(loaded.guid, selector.guid);
  EXPECT_EQ(loaded.date, date);
  TMemoryStream damaged;
  damaged.WriteBuffer("<Selector", 9);
  damaged.SetPosition(0);
  EXPECT_FALSE(loaded.loadFromStream(&damaged));
  EXPECT_EQ(loaded.name, UnicodeString(u"walls"));
  _di_IXMLDocument document = selector.createDocumentToSave();
  EXPECT_TRUE(document->Active());
  EXPECT_EQ(document->Encoding(), UnicodeString(u"UTF-8"));
  EXPECT_EQ(document->DocumentElement()->NodeName(), UnicodeString(u"Selector"));
}

}  // namespace

namespace {

// n ids from first on.
void fill_ids(predicate::List& list, std::size_t n, std::size_t first) {
  list.ids.reserve(n);
  for (std::size_t i = 0; i < n; ++i) list.ids.insert(first + i);
}

}  // namespace

// What is read can be saved again: a test whose stored document would pass a cap of the
// readers is refused as it is read, though its text is within the cap, and the item stays
// as it was. The text read has no declaration, no indentation and no operations, which
// saving adds; its rules' values are each within the cap of one text.
TEST(LibraryItem, ATestThatWouldNotSaveBackIsNotRead) {
  const std::string head = "<Collision><Name>kept</Name><FirstGroup><Include>";
  const std::string tail = "</Include></FirstGroup></Collision>";
  const std::string open = "<Name>", close = "</Name>";
  // A document of exactly size bytes: rules of the longest value, the last one shorter.
  const auto stream_of = [&](std::size_t size) {
    std::string text = head;
    const std::size_t rule = open.size() + library::kMaxTextLength + close.size();
    while (size - text.size() - tail.size() > rule)
      text += open + std::string(library::kMaxTextLength, 'a') + close;
    text += open + std::string(size - text.size() - tail.size() - open.size() - close.size(), 'a') + close + tail;
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
    stream->SetPosition(0);
    return stream;
  };
  Config test;
  test.name = u"before";
  EXPECT_FALSE(test.library::Object::loadFromStream(stream_of(kMaxOQFStreamSize).get()));
  EXPECT_EQ(test.name, UnicodeString(u"before"));
  // With room for what saving adds it is read, and saved within the cap.
  ASSERT_TRUE(test.library::Object::loadFromStream(stream_of(kMaxOQFStreamSize - 100000).get()));
  EXPECT_EQ(test.name, UnicodeString(u"kept"));
  EXPECT_GT(test.FirstGroup.Include.count(), 1000u);
  std::string text;
  EXPECT_FALSE(test.storedText(text));
  EXPECT_LE(text.size(), kMaxOQFStreamSize);
}

// A name or a rule's value is read up to its cap and refused past it, wherever it
// stands: the item stays as it was.
TEST(LibraryItem, ATextPastItsCapIsNotRead) {
  const auto text_of = [](std::size_t length) { return std::string(length, 'x'); };
  const std::string guid = "{6B1C2A10-4E51-4C8B-9D2E-0A1F3C5B7D01}";
  struct Row {
    const char* name;
    std::function<std::string(const std::string&)> document;
  } rows[] = {
      {"the test's name", [](const std::string& t) { return "<Collision><Name>" + t + "</Name></Collision>"; }},
      {"a selector's name",
       [](const std::string& t) { return "<Collision><SecondGroup Name=\"" + t + "\"/></Collision>"; }},
      {"a rule's value",
       [](const std::string& t) {
         return "<Collision><FirstGroup><Include><Entity>" + t + "</Entity></Include></FirstGroup></Collision>";
       }},
      {"a property's value",
       [](const std::string& t) {
         return "<Collision><FirstGroup><Exclude><Property><Value>" + t +
                "</Value></Property></Exclude></FirstGroup></Collision>";
       }},
      {"a type-style rule's set",
       [](const std::string& t) {
         return "<Collision><FirstGroup><Include><StyleProperty SetValue=\"" + t +
                "\"/></Include></FirstGroup></Collision>";
       }},
      {"the name of a selector in a group",
       [&](const std::string& t) {
         return "<Collision><FirstGroup><Include><Selector Guid=\"" + guid + "\" Name=\"" + t +
                "\"/></Include></FirstGroup></Collision>";
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::size_t length : {std::size_t{library::kMaxTextLength}, library::kMaxTextLength + std::size_t{1}}) {
      const std::string document = row.document(text_of(length));
      TMemoryStream stream;
      stream.WriteBuffer(document.data(), static_cast<int>(document.size()));
      stream.SetPosition(0);
      Config test;
      test.name = u"kept";
      const bool read = test.library::Object::loadFromStream(&stream);
      EXPECT_EQ(read, length <= static_cast<std::size_t>(library::kMaxTextLength));
      if (!read) {
        EXPECT_EQ(test.name, UnicodeString(u"kept"));
      }
    }
  }
}

// A value that holds a number, a GUID, a flag, a mode, a type, an operation or an id is
// read up to its cap and refused past it before it is converted, wherever it stands: from
// the project's stream, a test file and a library's item alike, and the item stays as it
// was. At the cap the reading rules hold as for a short value; a value that is then no
// GUID or no flag raises the conversion error, whose message quotes a piece of it.
TEST(LibraryItem, AValuePastItsCapIsNotRead) {
  const auto digits = [](std::size_t length, const std::string& last) {
    return std::string(length - last.size(), '0') + last;
  };
  const auto letters = [](std::size_t length) { return std::string(length, 'x'); };
  const std::string guid = "{6B1C2A10-4E51-4C8B-9D2E-0A1F3C5B7D01}";
  const auto in_group = [](const std::string& rule) {
    return "<Collision><FirstGroup><Include>" + rule + "</Include></FirstGroup></Collision>";
  };
  using predicate::Mode;
  using predicate::Operation;
  const auto first_rule = [](const Config& t) -> const predicate::Predicate& {
    return *t.FirstGroup.Include.children.at(0);
  };
  struct Row {
    const char* name;
    std::function<std::string(std::size_t)> document;  // with the value of that length
    // What the value of the cap's length reads as; none where it raises the conversion error.
    std::function<void(const Config&)> read;
  };
  const Row rows[] = {
      {"the test's Guid",
       [&](std::size_t n) { return "<Collision Guid=\"{" + letters(n - 2) + "}\"/>"; }, nullptr},
      {"a selector's Guid",
       [&](std::size_t n) { return "<Collision><SecondGroup Guid=\"{" + letters(n - 2) + "}\"/></Collision>"; },
       nullptr},
      {"the Guid of a selector in a group",
       [&](std::size_t n) { return in_group("<Selector Guid=\"" + letters(n) + "\"/>"); }, nullptr},
      {"Epsilon", [&](std::size_t n) { return "<Collision Epsilon=\"0.02" + digits(n - 4, "") + "\"/>"; },
       [](const Config& t) { EXPECT_EQ(t.Epsilon, 0.02); }},
      {"MinVolume", [&](std::size_t n) { return "<Collision MinVolume=\"" + digits(n, "5") + "\"/>"; },
       [](const Config& t) { EXPECT_EQ(t.MinVolume, 5.0); }},
      {"a negative MinVolume", [&](std::size_t n) { return "<Collision MinVolume=\"-" + digits(n - 1, "1") + "\"/>"; },
       nullptr},
      {"Negation", [&](std::size_t n) { return "<Collision><FirstGroup Negation=\"" + digits(n, "1") + "\"/></Collision>"; },
       [](const Config& t) { EXPECT_TRUE(t.FirstGroup.Negation); }},
      {"a flag that is no truth value",
       [&](std::size_t n) { return "<Collision><FirstGroup Negation=\"" + letters(n) + "\"/></Collision>"; }, nullptr},
      {"Active", [&](std::size_t n) { return in_group("<Entity Active=\"" + digits(n, "0") + "\"/>"); },
       [&](const Config& t) { EXPECT_FALSE(first_rule(t).Active); }},
      // Any other text than the five is All, than "And" Or, than the nine Any.
      {"Mode", [&](std::size_t n) { return "<Collision><SecondGroup Mode=\"" + letters(n) + "\"/></Collision>"; },
       [](const Config& t) { EXPECT_EQ(t.SecondGroup.Mode, Mode::All); }},
      {"Type", [&](std::size_t n) { return in_group("<Bool Type=\"" + letters(n) + "\"/>"); },
       [&](const Config& t) { EXPECT_EQ(first_rule(t).getType(), predicate::Type::BoolOr); }},
      {"Operation", [&](std::size_t n) { return in_group("<Name Operation=\"" + letters(n) + "\">wall</Name>"); },
       [&](const Config& t) {
         EXPECT_EQ(dynamic_cast<const predicate::Name&>(first_rule(t)).Operation, Operation::Any);
       }},
      {"a type-style rule's SetOperation",
       [&](std::size_t n) { return in_group("<StyleProperty SetOperation=\"" + letters(n) + "\"/>"); },
       [&](const Config& t) {
         EXPECT_EQ(dynamic_cast<const predicate::StyleProperty&>(first_rule(t)).setPart.Operation, Operation::Any);
       }},
      {"a type-style rule's SetActive",
       [&](std::size_t n) { return in_group("<StyleProperty SetActive=\"" + digits(n, "0") + "\"/>"); },
       [&](const Config& t) { EXPECT_FALSE(dynamic_cast<const predicate::StyleProperty&>(first_rule(t)).setPart.Active); }},
      // An id that is no number is 0 and an empty one is skipped, at any length within the cap.
      {"Id",
       [&](std::size_t n) {
         return "<Collision><FirstGroup><List><Id>" + digits(n, "7") + "</Id><Id>" + letters(n) +
                "</Id><Id/></List></FirstGroup></Collision>";
       },
       [](const Config& t) { EXPECT_EQ(t.FirstGroup.List.ids, (std::unordered_set<predicate::ObjectId>{7, 0})); }},
  };
  ScratchFolder folder("values");
  const UnicodeString path = folder.file("test.collision");
  const auto most = static_cast<std::size_t>(library::kMaxValueLength);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::size_t length : {most, most + 1}) {
      SCOPED_TRACE(length);
      const std::string document = row.document(length);
      const bool past = length > most;
      {
        SCOPED_TRACE("the project's stream");
        Config test;
        test.name = u"kept";
        TMemoryStream stream;
        stream.WriteBuffer(document.data(), static_cast<int>(document.size()));
        stream.SetPosition(0);
        try {
          test.loadFromStream(&stream);
          EXPECT_TRUE(!past && row.read) << "read";
          if (!past && row.read) row.read(test);
        } catch (const EDOMParseError&) {
          EXPECT_TRUE(past) << "refused within the cap";
        } catch (const EConvertError& error) {
          EXPECT_TRUE(!past && !row.read) << "a conversion error";
          EXPECT_LE(error.Message.Length(), 2 * kMaxQuotedLength + 60) << to_utf8(error.Message);
        }
        if (past) {
          EXPECT_EQ(test.name, UnicodeString(u"kept"));
        }
      }
      std::ofstream(to_utf8(path), std::ios::binary) << document;
      for (const auto root : {library::Object::Root::any, library::Object::Root::ownClass}) {
        SCOPED_TRACE(root == library::Object::Root::any ? "a library's item" : "a test file");
        Config test;
        test.name = u"kept";
        EXPECT_EQ(test.loadFromFile(path, root), !past && row.read);
        if (!past && row.read) row.read(test);
        if (past || !row.read) {
          EXPECT_EQ(test.name, UnicodeString(u"kept"));
        }
      }
    }
  }
}

// What the readers would refuse is not written: saving says which cap the test passes,
// and the file keeps what it held.
TEST(LibraryItem, ATestPastACapOfTheReadersIsNotSavedAndTheOldFileStays) {
  using Cap = library::Beyond::Cap;
  struct Row {
    const char* name;
    std::function<void(Config&)> make;
    Cap cap;
    std::uintmax_t count;
  };
  const Row rows[] = {
      {"a list past its cap", [](Config& t) { fill_ids(t.SecondGroup.List, predicate::kMaxListIds + 1, 1); }, Cap::listIds,
       predicate::kMaxListIds + 1},
      {"a list in a group past its cap",
       [](Config& t) {
         auto* list = new predicate::List();
         fill_ids(*list, predicate::kMaxListIds + 1, 1);
         t.FirstGroup.Exclude.insert(0, list);
       },
       Cap::listIds, predicate::kMaxListIds + 1},
      {"a selector's groups past their predicates",
       [](Config& t) {
         for (int i = 0; i < predicate::kMaxXmlPredicates; ++i) t.FirstGroup.Include.insert(0, new predicate::Entity());
         t.FirstGroup.Exclude.insert(0, new predicate::Entity());
       },
       Cap::predicates, predicate::kMaxXmlPredicates + 1u},
      {"groups nested too deeply",
       [](Config& t) {
         predicate::Multi* group = &t.FirstGroup.Include;
         // The selector and its Include are two levels.
         for (int i = 0; i < predicate::kMaxXmlNesting - 1; ++i) {
           auto* inner = new predicate::Bool();
           group->insert(0, inner);
           group = inner;
         }
       },
       Cap::nesting, predicate::kMaxXmlNesting + 1u},
      // Two full lists and a selector in a group whose list takes the rest of the nodes.
      {"more nodes than a document may take",
       [](Config& t) {
         fill_ids(t.FirstGroup.List, predicate::kMaxListIds, 1);
         fill_ids(t.SecondGroup.List, predicate::kMaxListIds, 1);
         auto* nested = new predicate::Selector();
         fill_ids(nested->List, (predicate::kMaxDocumentNodes - 2 * 2 * predicate::kMaxListIds) / 2, 1);
         t.FirstGroup.Include.insert(0, nested);
       },
       Cap::nodes, 0},
      {"more bytes than a stream may take",
       [](Config& t) {
         for (std::size_t i = 0; i <= kMaxOQFStreamSize / library::kMaxTextLength; ++i) {
           auto* rule = new predicate::Name();
           rule->setValue(UnicodeString(std::u16string(library::kMaxTextLength, u'a')));
           t.FirstGroup.Include.insert(0, rule);
         }
       },
       Cap::bytes, 0},
      {"a name past its cap",
       [](Config& t) { t.name = UnicodeString(std::u16string(library::kMaxTextLength + 1, u'a')); }, Cap::text,
       library::kMaxTextLength + 1u},
      {"a selector's name past its cap",
       [](Config& t) { t.SecondGroup.name = UnicodeString(std::u16string(library::kMaxTextLength + 1, u'a')); },
       Cap::text, library::kMaxTextLength + 1u},
      {"a rule's value past its cap",
       [](Config& t) {
         auto* rule = new predicate::Entity();
         rule->setValue(UnicodeString(std::u16string(library::kMaxTextLength + 1, u'a')));
         t.FirstGroup.Exclude.insert(0, rule);
       },
       Cap::text, library::kMaxTextLength + 1u},
      {"a type-style rule's set past its cap",
       [](Config& t) {
         auto* rule = new predicate::StyleProperty();
         rule->setPart.setValue(UnicodeString(std::u16string(library::kMaxTextLength + 1, u'a')));
         t.SecondGroup.Include.insert(0, rule);
       },
       Cap::text, library::kMaxTextLength + 1u},
  };
  ScratchFolder folder("beyond");
  const UnicodeString path = folder.file("kept.xml");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    { std::ofstream(to_utf8(path)) << "old"; }
    Config test;
    row.make(test);
    library::Beyond beyond;
    EXPECT_FALSE(test.saveToFile(path, &beyond));
    EXPECT_EQ(beyond.cap, row.cap);
    if (row.count != 0) {
      EXPECT_EQ(beyond.count, row.count);
    } else {
      EXPECT_GT(beyond.count, beyond.most);
    }
    EXPECT_EQ(read_bytes(to_utf8(path)), "old");
    std::string text = "before";
    EXPECT_TRUE(test.storedText(text));
    EXPECT_EQ(text, "");
  }
  // Up to the caps it is saved: the nesting at its cap, the full predicates.
  Config deep;
  predicate::Multi* group = &deep.FirstGroup.Include;
  for (int i = 0; i < predicate::kMaxXmlNesting - 2; ++i) {
    auto* inner = new predicate::Bool();
    group->insert(0, inner);
    group = inner;
  }
  // The deepest element written: the name part of a rule in the innermost group.
  auto* rule = new predicate::Property();
  rule->namePart.setValue(u"deepest");
  group->insert(0, rule);
  ASSERT_TRUE(deep.saveToFile(path));
  Config back;
  EXPECT_TRUE(back.loadFromFile(path));
}

// A character that XML cannot hold would be stored as U+FFFD and read back changed, so an
// item that holds one is not saved: saving says which character, in which text and where,
// and the file keeps what it held. A noncharacter that XML allows (U+FDD0) is saved and
// reads back as written.
TEST(LibraryItem, ACharacterThatXmlCannotHoldIsNotSavedAndTheOldFileStays) {
  struct Row {
    const char* name;
    std::u16string text;
    char32_t refused;  // 0 where the text is saved and reads back as written
    std::uintmax_t position;
  };
  const Row rows[] = {
      {"U+0001", u"a\u0001b", 0x1, 2},
      {"U+0008", u"\u0008", 0x8, 1},
      {"U+000B", u"ab\u000B", 0xB, 3},
      {"U+000C", u"ab\u000C", 0xC, 3},
      {"U+001F", u"ab\u001F", 0x1F, 3},
      {"NUL", std::u16string(u"ab\0c", 4), 0x0, 3},
      {"U+FFFE", u"nonchar\uFFFE\uFFFF\uFDD0", 0xFFFE, 8},
      {"U+FFFF", u"x\uFFFF", 0xFFFF, 2},
      {"a lone high surrogate", {u'x', char16_t(0xD800), u'y'}, 0xD800, 2},
      {"a lone low surrogate", {char16_t(0xDC00), u'y'}, 0xDC00, 1},
      {"a high surrogate at the end", {u'x', char16_t(0xDBFF)}, 0xDBFF, 2},
      // Counted in characters: the pair before it is one.
      {"after a pair", u"\U0001F600\uFFFE", 0xFFFE, 2},
      {"tab, line feed and carriage return", u"a\tb\nc\rd", 0, 0},
      {"U+FDD0 and U+FDEF", u"nonchar\uFDD0\uFDEF", 0, 0},
      {"U+FFFD and U+E000", u"\uFFFD\uE000", 0, 0},
      {"U+1FFFE and U+10FFFF", u"\U0001FFFE\U0010FFFF", 0, 0},
      {"U+007F and U+0085", u"\u007F\u0085", 0, 0},
  };
  ScratchFolder folder("characters");
  const UnicodeString path = folder.file("kept.xml");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    { std::ofstream(to_utf8(path)) << "old"; }
    Config test;
    auto* rule = new predicate::Name();
    rule->setValue(UnicodeString(row.text));
    test.FirstGroup.Include.insert(0, rule);
    library::Beyond beyond;
    const bool saved = test.saveToFile(path, &beyond);
    if (row.refused == 0 && row.position == 0) {
      ASSERT_TRUE(saved);
      Config back;
      ASSERT_TRUE(back.loadFromFile(path));
      ASSERT_EQ(back.FirstGroup.Include.children.size(), 1u);
      const auto* read = dynamic_cast<const predicate::PredicateWithValue*>(back.FirstGroup.Include.children[0].get());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->value.str(), row.text);
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(beyond.cap, library::Beyond::Cap::character);
    EXPECT_EQ(beyond.character.code, row.refused);
    EXPECT_EQ(beyond.character.position, row.position);
    EXPECT_EQ(beyond.character.in, library::Beyond::Text::ruleValue);
    EXPECT_EQ(read_bytes(to_utf8(path)), "old");
  }
}

// The character is found in every text that an item stores, and the text is named; the
// quote shows the text around it, cut with "..." where it goes on, with every character
// that XML cannot hold as U+FFFD.
TEST(LibraryItem, TheCharacterThatXmlCannotHoldIsToldWithItsTextAndAQuote) {
  using Text = library::Beyond::Text;
  struct Row {
    const char* name;
    std::function<void(Config&, const UnicodeString&)> put;
    Text in;
  };
  const Row rows[] = {
      {"the test's name", [](Config& t, const UnicodeString& text) { t.name = text; }, Text::testName},
      {"a selector's name", [](Config& t, const UnicodeString& text) { t.SecondGroup.name = text; }, Text::selectorName},
      {"a nested selector's name",
       [](Config& t, const UnicodeString& text) {
         auto* nested = new predicate::Selector();
         nested->name = text;
         t.FirstGroup.Exclude.insert(0, nested);
       },
       Text::selectorName},
      {"a rule's value",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::Material();
         rule->setValue(text);
         t.SecondGroup.Exclude.insert(0, rule);
       },
       Text::ruleValue},
      {"a property rule's name",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::Property();
         rule->namePart.setValue(text);
         t.FirstGroup.Include.insert(0, rule);
       },
       Text::propertyName},
      {"a property rule's value",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::Property();
         rule->valuePart.setValue(text);
         t.FirstGroup.Include.insert(0, rule);
       },
       Text::ruleValue},
      {"a type-style rule's name",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::StyleProperty();
         rule->namePart.setValue(text);
         t.FirstGroup.Include.insert(0, rule);
       },
       Text::propertyName},
      {"a type-style rule's value",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::StyleProperty();
         rule->valuePart.setValue(text);
         t.FirstGroup.Include.insert(0, rule);
       },
       Text::ruleValue},
      {"a type-style rule's set",
       [](Config& t, const UnicodeString& text) {
         auto* rule = new predicate::StyleProperty();
         rule->setPart.setValue(text);
         t.FirstGroup.Include.insert(0, rule);
       },
       Text::ruleValue},
  };
  // 20 letters, the character, a control, 20 letters: 16 units quoted on each side.
  const std::u16string text = u"abcdefghijklmnopqrst\u0007\u0001ABCDEFGHIJKLMNOPQRST";
  const std::u16string quote = u"...efghijklmnopqrst\uFFFD\uFFFDABCDEFGHIJKLMNO...";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Config test;
    row.put(test, UnicodeString(text));
    const library::Beyond beyond = test.beyondReaders();
    EXPECT_EQ(beyond.cap, library::Beyond::Cap::character);
    EXPECT_EQ(beyond.character.code, 0x7u);
    EXPECT_EQ(beyond.character.position, 21u);
    EXPECT_EQ(beyond.character.in, row.in);
    EXPECT_EQ(beyond.character.quote, quote);
    std::string stored = "before";
    EXPECT_EQ(test.storedText(stored).cap, library::Beyond::Cap::character);
    EXPECT_EQ(stored, "");
  }
  // A short text is quoted whole; a pair at the quote's edge is not parted.
  Config test;
  test.name = UnicodeString(u"ab\uFFFF");
  EXPECT_EQ(test.beyondReaders().character.quote, u"ab\uFFFD");
  test.name = UnicodeString(u"\U0001F600" + std::u16string(15, u'a') + u"\uFFFE" + std::u16string(15, u'b') + u"\U0001F600");
  EXPECT_EQ(test.beyondReaders().character.quote,
            u"..." + std::u16string(15, u'a') + u"\uFFFD" + std::u16string(15, u'b') + u"...");
}

// A document nested deeper than any the plug-in writes is refused, though the readers
// pass over elements they do not know: so no shape within the other caps holds the
// reader's memory (an element open takes some 150 bytes of it).
TEST(LibraryItem, ADocumentNestedPastItsDepthIsNotRead) {
  ScratchFolder folder("depth");
  const UnicodeString path = folder.file("deep.collision");
  const auto write_nested = [&](std::size_t depth) {
    // The test's element and an unknown element nested in it.
    std::string text = "<Collision><Name>deep</Name>";
    for (std::size_t i = 1; i < depth; ++i) text += "<x>";
    for (std::size_t i = 1; i < depth; ++i) text += "</x>";
    std::ofstream(to_utf8(path), std::ios::binary) << text << "</Collision>";
  };
  write_nested(predicate::kMaxDocumentDepth);
  Config read;
  ASSERT_TRUE(read.loadFromFile(path));
  EXPECT_EQ(read.name, UnicodeString(u"deep"));
  write_nested(predicate::kMaxDocumentDepth + 1);
  Config refused;
  EXPECT_FALSE(refused.loadFromFile(path));
  EXPECT_EQ(refused.name, UnicodeString());
}

namespace {

// The bytes that the heap holds now.
std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// An item that reads only how many children its element has, and notes the heap in use
// when its stored document is measured.
class Probe final : public library::Object {
 public:
  static inline std::size_t heapWhenMeasured = 0;

  std::unique_ptr<Object> create() const override { return std::make_unique<Probe>(); }
  UnicodeString getClassName() const override { return u"Probe"; }
  void read(const _di_IXMLNode& node) override { children = node->ChildNodes().Count(); }
  void write(const _di_IXMLNode&) const override {}
  library::Beyond beyondReaders() const override {
    heapWhenMeasured = heap_in_use();
    return {};
  }

  int children = 0;

 protected:
  std::unique_ptr<Object> duplicate() const override { return std::make_unique<Probe>(); }
  void adopt(Object& other) override { children = dynamic_cast<Probe&>(other).children; }
};

}  // namespace

// The document read is let go before the item's own is made to be measured, whether the
// root's name is checked or not: the two are never held at once.
TEST(LibraryItem, TheDocumentReadGoesBeforeTheStoredOneIsMeasured) {
  if (heap_in_use() == 0) GTEST_SKIP() << "the heap is not measured under this allocator";
  ScratchFolder folder("probe");
  const UnicodeString path = folder.file("probe.xml");
  const int children = 200000;
  {
    std::ofstream file(to_utf8(path));
    file << "<Probe>";
    for (int i = 0; i < children; ++i) file << "<a>x</a>";
    file << "</Probe>";
  }
  for (const auto root : {library::Object::Root::any, library::Object::Root::ownClass}) {
    SCOPED_TRACE(root == library::Object::Root::any ? "any root" : "own root");
    const std::size_t before = heap_in_use();
    Probe probe;
    ASSERT_TRUE(probe.loadFromFile(path, root));
    EXPECT_EQ(probe.children, children);
    // The document of 400,000 nodes takes megabytes; the item a few bytes.
    EXPECT_LT(Probe::heapWhenMeasured, before + 1000000);
  }
}
