#include "selection/utils.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/vcl_qv_PluginBase.h"
#include "platform/host/Host.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

// A plug-in object whose information record carries the given name (null: none).
class NamedPlugin : public vcl_qv::PluginBase {
 public:
  // Only the title pointer is kept, not a copy, so the text must outlive the object; the literals
  // and null used here do.
  explicit NamedPlugin(const char16_t* title) : vcl_qv::PluginBase(nullptr, u"collisions"), title_(title) {}
  void get_plugin_info(viewer::PluginInfo* info) override {
    // The base fills the record first, then the name is overwritten with the title, null included,
    // so captions can be tried with a present, an empty and an absent name.
    vcl_qv::PluginBase::get_plugin_info(info);
    info->name = title_;
  }

 private:
  const char16_t* title_;
};

// The plug-in loaded into a stand-in host whose texts hold the box captions and formats;
// the global plug-in object is the one of the test unless a test says otherwise.
class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The formats hold no place, one, two and three %s places; the Printf format also mixes other
    // printf conversions, a doubled percent and a lone trailing percent.
    test::write_file(folder_.file("lang.test"),
                     "text.Question=Question\n"
                     "text.Error=Error\n"
                     "text.Warning=Warning\n"
                     "message.None=Nothing to fill.\n"
                     "message.One=Only %s.\n"
                     "message.Two=First %s, second %s.\n"
                     "message.Three=%s|%s|%s\n"
                     "message.Printf=%d items, %n written, %x %p %ls %5s, 100%% done: %s %\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    // The plug-in is loaded with the host's handle so that its helpers can look up the texts just
    // loaded.
    named_.on_plugin_load(host_.handle(), true, nullptr);
    plugin = &named_;
    // Clearing last makes each test start with no recorded boxes.
    win::clear_message_boxes();
  }
  void TearDown() override {
    // The pointer is reset before unloading because a test may have pointed it at a local plug-in
    // that no longer exists by now.
    plugin = nullptr;
    named_.on_plugin_unload();
    win::clear_message_boxes();
  }

  // The one box shown since the last clear.
  static win::ShownMessageBox onlyBox() {
    const std::vector<win::ShownMessageBox> boxes = win::shown_message_boxes();
    // Exactly one box is expected; the record is cleared so the next check starts empty, and a
    // default box stands in when none was shown, so the caller's comparisons fail instead of
    // reading an empty vector.
    EXPECT_EQ(boxes.size(), 1u);
    win::clear_message_boxes();
    return boxes.empty() ? win::ShownMessageBox{} : boxes.front();
  }

  TempFolder folder_;
  ostrel::Host host_;
  NamedPlugin named_{u"Meshguard"};
};

enum class Box { question, error, warning };

// Shows the kind of box with the key and up to three texts (the rest empty).
void show(Box box, const char* key, const std::vector<UnicodeString>& texts) {
  std::vector<UnicodeString> all = texts;
  // Padding to three lets every helper receive its full argument list: the error takes one text,
  // the question two and the warning three, and any text not given is empty.
  all.resize(3);
  switch (box) {
    case Box::question:
      utils::askYesNoQuestion(nullptr, key, all[0], all[1]);
      break;
    case Box::error:
      utils::showError(nullptr, key, all[0]);
      break;
    case Box::warning:
      utils::showWarning(nullptr, key, all[0], all[1], all[2]);
      break;
  }
}

TEST_F(MessageBoxes, CaptionsCarryThePluginsNameAndTheKindOfBox) {
  NamedPlugin unnamed(u"");
  NamedPlugin nameless(nullptr);
  struct Case {
    const char* name;
    cpp::PluginBase* object;
    Box box;
    const char16_t* caption;
    UINT type;
  };
  // A named plug-in gives name, dash and kind; a null object, an empty name and a null name all
  // give the bare kind. The icon and buttons follow the kind alone.
  const Case cases[] = {
      {"question", &named_, Box::question, u"Meshguard - Question", MB_ICONQUESTION | MB_YESNO},
      {"error", &named_, Box::error, u"Meshguard - Error", MB_ICONERROR | MB_OK},
      {"warning", &named_, Box::warning, u"Meshguard - Warning", MB_ICONWARNING | MB_OK},
      {"no plug-in object, question", nullptr, Box::question, u"Question", MB_ICONQUESTION | MB_YESNO},
      {"no plug-in object, error", nullptr, Box::error, u"Error", MB_ICONERROR | MB_OK},
      {"no plug-in object, warning", nullptr, Box::warning, u"Warning", MB_ICONWARNING | MB_OK},
      {"empty name", &unnamed, Box::error, u"Error", MB_ICONERROR | MB_OK},
      {"no name", &nameless, Box::warning, u"Warning", MB_ICONWARNING | MB_OK},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row replaces the global object; TearDown resets it afterwards.
    plugin = row.object;
    show(row.box, "message.None", {});
    const win::ShownMessageBox box = onlyBox();
    EXPECT_EQ(box.caption, row.caption);
    EXPECT_EQ(box.text, u"Nothing to fill.");
    EXPECT_EQ(box.type, row.type);
  }
}

TEST_F(MessageBoxes, CaptionPrefixIsTheNameAndADash) {
  NamedPlugin unnamed(u"");
  NamedPlugin nameless(nullptr);
  // The prefix, the name followed by a dash, appears only for a non-empty name; every other case
  // gives the empty prefix.
  EXPECT_EQ(utils::getDialogCaptionPrefix(&named_).str(), u"Meshguard - ");
  EXPECT_EQ(utils::getDialogCaptionPrefix(&unnamed).str(), u"");
  EXPECT_EQ(utils::getDialogCaptionPrefix(&nameless).str(), u"");
  EXPECT_EQ(utils::getDialogCaptionPrefix(nullptr).str(), u"");
}

TEST_F(MessageBoxes, TextsFillThePlacesInOrder) {
  struct Case {
    const char* name;
    Box box;
    const char* key;
    std::vector<UnicodeString> texts;
    const char16_t* text;
  };
  const Case cases[] = {
      {"one place, one text", Box::error, "message.One", {u"walls"}, u"Only walls."},
      {"two places, two texts", Box::question, "message.Two", {u"ducts", u"beams"}, u"First ducts, second beams."},
      {"three places, three texts", Box::warning, "message.Three", {u"a", u"b", u"c"}, u"a|b|c"},
      // The question always passes both texts; the format takes the first.
      {"question, fewer places", Box::question, "message.One", {u"ducts", u"beams"}, u"Only ducts."},
      {"warning, fewer places", Box::warning, "message.One", {u"a", u"b", u"c"}, u"Only a."},
      {"warning, no places", Box::warning, "message.None", {u"a", u"b", u"c"}, u"Nothing to fill."},
      // More places than texts: the places left over stay empty (printf would read
      // arguments that were never passed).
      {"error, more places", Box::error, "message.Three", {u"a"}, u"a||"},
      // A placed text is never read as a format itself.
      {"texts with percent signs", Box::question, "message.Two", {u"%s", u"%d%n%%"}, u"First %s, second %d%n%%."},
      {"Polish letters", Box::error, "message.One", {u"\u0141\u00f3d\u017a"}, u"Only \u0141\u00f3d\u017a."},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    show(row.box, row.key, row.texts);
    // Places are filled in order from the texts passed, and text that fills a place is copied as
    // it stands.
    EXPECT_EQ(onlyBox().text, row.text);
  }
}

// Only "%s" is a place and "%%" a percent sign; everything else a host text holds is
// shown as it stands and never interpreted.
TEST_F(MessageBoxes, OtherConversionsAreShownLiterally) {
  const Box boxes[] = {Box::question, Box::error, Box::warning};
  for (const Box kind : boxes) {
    SCOPED_TRACE(static_cast<int>(kind));
    show(kind, "message.Printf", {u"X", u"Y", u"Z"});
    // Only %s and %% were read: the doubled percent became one, the single place took X, Y and Z
    // were unused, and the trailing lone percent stayed.
    EXPECT_EQ(onlyBox().text, u"%d items, %n written, %x %p %ls %5s, 100% done: X %");
  }
}

TEST_F(MessageBoxes, AKeyWithoutAHostTextGivesAnEmptyBoxText) {
  struct Case {
    const char* name;
    ostrel::Host::UnknownText answer;
  };
  const Case cases[] = {
      {"host answers the empty text", ostrel::Host::UnknownText::empty},
      {"host answers no text", ostrel::Host::UnknownText::null},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Whether the host answers an empty text or a null one for the unknown key, the box text is
    // empty and the caption is still built from the plug-in's name.
    host_.set_unknown_text(row.answer);
    utils::showWarning(nullptr, "message.Unknown", u"a", u"b", u"c");
    const win::ShownMessageBox box = onlyBox();
    EXPECT_EQ(box.text, u"");
    EXPECT_EQ(box.caption, u"Meshguard - Warning");
  }
}

TEST_F(MessageBoxes, QuestionIsTrueOnlyForYes) {
  struct Case {
    const char* name;
    std::vector<int> script;
    bool yes;
  };
  const Case cases[] = {
      {"yes", {IDYES}, true},
      {"no", {IDNO}, false},
      // An unscripted box answers Cancel, as closing the box would.
      {"closed", {}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // A scripted answer is returned by the next box shown; with no script the box answers Cancel,
    // which counts as no.
    win::script_message_box_answers(row.script);
    EXPECT_EQ(utils::askYesNoQuestion(nullptr, "message.Two", u"a", u"b"), row.yes);
    // The row's box is cleared so the next row starts from an empty record.
    win::clear_message_boxes();
  }
}

TEST(FillTextPlaces, EdgesOfTheFormat) {
  struct Case {
    const char* name;
    std::u16string format;
    std::vector<std::u16string_view> texts;
    std::u16string expected;
  };
  // In "%%%s" the doubled percent gives one percent and the place then takes a, giving "%a"; a
  // lone percent at the end is copied as it stands.
  const Case cases[] = {
      {"empty format", u"", {u"a"}, u""},
      {"lone percent at the end", u"50%", {u"a"}, u"50%"},
      {"percent before a place", u"%%s", {u"a"}, u"%s"},
      {"place after a percent sign", u"%%%s", {u"a"}, u"%a"},
      {"capital S is no place", u"%S", {u"a"}, u"%S"},
      {"places back to back", u"%s%s", {u"a", u"b"}, u"ab"},
      {"no texts", u"<%s>", {}, u"<>"},
      {"terminator inside the text", std::u16string(u"a\0%s", 4), {u"b"}, std::u16string(u"a\0b", 3)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utils::detail::fillTextPlaces(row.format, row.texts), row.expected);
  }
}

// Records what the shell is asked to open instead of starting a program; starting the
// opener itself is the window-system stand-in's (tested there and in the framework).
class OpenFileInDefaultProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler records each target and returns accept, read at each call, so a test can make
    // later requests fail by changing it after SetUp.
    win::set_shell_open_handler([this](const std::u16string& target) {
      opened.push_back(target);
      return accept;
    });
  }
  // Removing the handler keeps later tests from recording into a fixture that is gone.
  void TearDown() override { win::set_shell_open_handler(nullptr); }

  std::vector<std::u16string> opened;
  bool accept = true;
};

TEST_F(OpenFileInDefaultProgram, ThePathReachesTheShellUnchanged) {
  // The second path holds shell metacharacters and the third Polish letters; each must reach the
  // handler as one string, exactly as given.
  const std::u16string paths[] = {u"/tmp/collisions of walls.xlsx", u"/tmp/a; rm -rf x $(id).xlsx",
                                  u"/tmp/\u0141\u00f3d\u017a.pdf"};
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(win::to_utf8(path));
    opened.clear();
    EXPECT_TRUE(utils::openFileInDefaultProgram(nullptr, UnicodeString(path)));
    EXPECT_EQ(opened, std::vector<std::u16string>{path});
  }
}

TEST_F(OpenFileInDefaultProgram, ARefusedRequestIsFalse) {
  // An empty path is refused before the shell is asked, so nothing is recorded.
  EXPECT_FALSE(utils::openFileInDefaultProgram(nullptr, UnicodeString()));
  EXPECT_TRUE(opened.empty());
  accept = false;
  // When the shell refuses the request, the helper returns false.
  EXPECT_FALSE(utils::openFileInDefaultProgram(nullptr, u"/tmp/a.pdf"));
}

TEST(GetCurrentUser, FullNameElseLoginName) {
  struct Case {
    const char* name;
    const char* gecos;
    const char* login;
    std::u16string expected;
  };
  // Only the part of the comment before its first comma is the full name; an empty part, an empty
  // comment or no comment falls back to the login, and with neither the result is empty. UTF-8 is
  // decoded to UTF-16.
  const Case cases[] = {
      {"full name with the other fields", "Jan Kowalski,Room 12,555-0101,555-0102", "jkowalski", u"Jan Kowalski"},
      {"full name alone", "Jan Kowalski", "jkowalski", u"Jan Kowalski"},
      {"empty comment", "", "jkowalski", u"jkowalski"},
      {"only the other fields", ",Room 12,,", "jkowalski", u"jkowalski"},
      {"no comment", nullptr, "jkowalski", u"jkowalski"},
      {"nothing", nullptr, nullptr, u""},
      {"UTF-8 full name", "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82w", "lz", u"\u0141ukasz \u017b\u00f3\u0142w"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utils::detail::displayNameOf(row.gecos, row.login), row.expected);
  }
}

TEST(GetCurrentUser, NamesTheUserTheProcessRunsAs) {
  // The entry of the effective user id is the account the process runs as.
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  const std::u16string name = utils::getCurrentUser().str();
  EXPECT_FALSE(name.empty());
  // The live result must agree with the pure rule applied to the same password entry.
  EXPECT_EQ(name, utils::detail::displayNameOf(entry->pw_gecos, entry->pw_name));
}

// The caption's extent as the control's font measures it.
SIZE captionExtent(TControl& control) {
  // A one-pixel bitmap gives a canvas on which the control's font can measure the caption.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(control.Font());
  return scratch.Canvas()->TextExtent(control.Caption());
}

TEST(SetButtonWidthAndHeight, FollowsTheCaptionAndTheFormerHeight) {
  struct Case {
    const char* name;
    bool radio;
    const char16_t* caption;
    int height;
    TFontStyles style;
  };
  const Case cases[] = {
      {"check box, 17 high", false, u"Whole words", 17, 0},
      {"radio button, 17 high", true, u"Case sensitive", 17, 0},
      {"bold font", false, u"Case sensitive", 17, fsBold},
      {"taller control", true, u"Highlight results", 40, 0},
      {"empty caption", false, u"", 17, 0},
      {"Polish letters", true, u"Pod\u015bwietl wyniki", 17, 0},
  };
  // A 17-high control whose caption measures 50 x 13 becomes 97 x 15; the stand-in's
  // fonts give whole captions no 13-pixel height, so each row measures its caption.
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Holding a radio button through a check box pointer needs TRadioButton to derive from
    // TCheckBox.
    std::unique_ptr<TCheckBox> control(row.radio ? new TRadioButton(nullptr) : new TCheckBox(nullptr));
    control->SetBounds(8, 9, 200, row.height);
    control->SetCaption(row.caption);
    // The style is set after the caption so that the measurement below uses the final font, bold
    // included.
    control->Font()->SetStyle(row.style);
    const SIZE caption = captionExtent(*control);
    utils::setButtonWidthAndHeight(control.get());
    // The width takes the height the control had before.
    EXPECT_EQ(control->Width(), caption.cx + row.height + 30);
    // The height becomes the caption's height plus two, while the left and top edges stay where
    // SetBounds put them.
    EXPECT_EQ(control->Height(), caption.cy + 2);
    EXPECT_EQ(control->Left(), 8);
    EXPECT_EQ(control->Top(), 9);
  }
}


// A 16 x 16 image list of three white images, and a base picture whose left half is
// red and right half dark blue.
class ColorImageAtIndex : public ::testing::Test {
 protected:
  static constexpr int kSize = 16;
  static constexpr COLORREF kLeft = RGB(200, 40, 20);
  static constexpr COLORREF kRight = RGB(10, 30, 90);

  void SetUp() override {
    // Every image is the same size as the base picture, so image and base line up pixel for pixel.
    list_.SetSize(kSize, kSize);
    TBitmap white;
    white.SetSize(kSize, kSize);
    for (int i = 0; i < 3; ++i) list_.Add(&white, nullptr);
    // The counter is hooked after the three adds, so it counts only changes that the tests make.
    list_.OnChange = [this](TObject*) { ++changes_; };
    TBitmap* picture = base_.Picture();
    picture->SetSize(kSize, kSize);
    picture->Canvas()->Brush()->SetColor(static_cast<TColor>(kLeft));
    picture->Canvas()->FillRect(TRect(0, 0, kSize / 2, kSize));
    picture->Canvas()->Brush()->SetColor(static_cast<TColor>(kRight));
    picture->Canvas()->FillRect(TRect(kSize / 2, 0, kSize, kSize));
  }

  // This mirrors the two fills: columns 0 to 7 are the left colour, 8 to 15 the right.
  static COLORREF basePixel(int x) { return x < kSize / 2 ? kLeft : kRight; }
  // The frame is the one-pixel border of the image.
  static bool onFrame(int x, int y) { return x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1; }

  // The pixels of image `index`, row by row.
  std::vector<COLORREF> pixels(int index) {
    TBitmap image;
    EXPECT_TRUE(list_.GetBitmap(index, &image));
    std::vector<COLORREF> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.push_back(image.Canvas()->Pixel(x, y));
    return out;
  }

  TImageList list_{nullptr};
  TImage base_{nullptr};
  int changes_ = 0;
};

// The channel of `over` laid over `under` at the opacity, rounded to the nearest value.
int mixed(int over, int under, int opacity) { return (over * opacity + under * (255 - opacity) + 127) / 255; }

TEST_F(ColorImageAtIndex, TheColourIsLaidOverTheBaseAtItsOpacityInsideTheFrame) {
  struct Case {
    const char* name;
    std::uint32_t colour;
    std::uint32_t frame;
  };
  const Case cases[] = {
      // Fully transparent: the base picture shows unchanged inside the frame.
      {"alpha 0", 0x0000FF00, 0xFF808080},
      // Opaque: a solid colour inside the frame.
      {"alpha 255", 0xFF00FF00, 0xFF808080},
      {"alpha 100", 0x6440C0E0, 0xFF808080},
      // Only the frame colour's red, green and blue are used.
      {"transparent frame colour", 0x80FFFFFF, 0x00123456},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    utils::colorImageAtIndex(&list_, 1, &base_, row.colour, row.frame);
    // The colour is laid out as alpha, red, green and blue bytes from the top. For alpha 100, red
    // 0x40 over the left red 200 gives (64 * 100 + 200 * 155 + 127) / 255 = 147.
    const int opacity = static_cast<int>(row.colour >> 24);
    const int r = static_cast<int>((row.colour >> 16) & 0xFF);
    const int g = static_cast<int>((row.colour >> 8) & 0xFF);
    const int b = static_cast<int>(row.colour & 0xFF);
    // The frame colour's top byte is dropped, so a frame given alpha 0 is still drawn opaque.
    const COLORREF frame = RGB((row.frame >> 16) & 0xFF, (row.frame >> 8) & 0xFF, row.frame & 0xFF);
    const std::vector<COLORREF> image = pixels(1);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const COLORREF under = basePixel(x);
        const COLORREF expected = onFrame(x, y) ? frame
                                                : RGB(mixed(r, GetRValue(under), opacity), mixed(g, GetGValue(under), opacity),
                                                      mixed(b, GetBValue(under), opacity));
        ASSERT_EQ(image[static_cast<std::size_t>(y * kSize + x)], expected) << "at " << x << ", " << y;
      }
    }
  }
}

TEST_F(ColorImageAtIndex, TheExtremesOfOpacity) {
  // Image 0 is coloured fully transparent and image 2 fully opaque, both with the same grey frame.
  utils::colorImageAtIndex(&list_, 0, &base_, 0x00FF00FF, 0xFF808080);
  utils::colorImageAtIndex(&list_, 2, &base_, 0xFF102030, 0xFF808080);
  const std::vector<COLORREF> clear = pixels(0);
  const std::vector<COLORREF> solid = pixels(2);
  // Only the inside is checked here; the border is checked through two corners below.
  for (int y = 1; y < kSize - 1; ++y) {
    for (int x = 1; x < kSize - 1; ++x) {
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
      EXPECT_EQ(clear[static_cast<std::size_t>(y * kSize + x)], basePixel(x));
      EXPECT_EQ(solid[static_cast<std::size_t>(y * kSize + x)], RGB(0x10, 0x20, 0x30));
    }
  }
  EXPECT_EQ(clear[0], RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(solid[static_cast<std::size_t>(kSize * kSize - 1)], RGB(0x80, 0x80, 0x80));
}

TEST_F(ColorImageAtIndex, OnlyTheImageAtTheIndexChanges) {
  const std::vector<COLORREF> first = pixels(0);
  const std::vector<COLORREF> last = pixels(2);
  // The counter is reset after the baseline pixels are read, so only the colouring call is
  // counted, and it must raise exactly one change.
  changes_ = 0;
  utils::colorImageAtIndex(&list_, 1, &base_, 0xFF00FF00, 0xFF808080);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(list_.Count(), 3);
  EXPECT_EQ(pixels(0), first);
  EXPECT_EQ(pixels(2), last);
  EXPECT_NE(pixels(1), first);
}

// Each bad input must leave the list alone: no change event, the same count, and every image's
// pixels as before. An index equal to the count is the first one outside the list.
TEST_F(ColorImageAtIndex, MissingPartsAndIndexesOutsideTheListChangeNothing) {
  std::vector<std::vector<COLORREF>> before;
  for (int i = 0; i < 3; ++i) before.push_back(pixels(i));
  struct Case {
    const char* name;
    TCustomImageList* list;
    int index;
    TImage* base;
  };
  const Case cases[] = {
      {"index equal to the count", &list_, 3, &base_},
      {"index far beyond", &list_, 1000, &base_},
      {"negative index", &list_, -1, &base_},
      {"no list", nullptr, 0, &base_},
      {"no base image", &list_, 0, nullptr},
  };
  // The counter is reset once and must stay zero through every row.
  changes_ = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    utils::colorImageAtIndex(row.list, row.index, row.base, 0xFF00FF00, 0xFF808080);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(list_.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixels(i), before[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
