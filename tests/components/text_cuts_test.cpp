// No control parts a surrogate pair where it wraps, shortens or cuts a text: every line
// of a memo, every text that the drawing puts on a surface (word break, end ellipsis, the
// mini-HTML renderer, grid cells, the message box's lines) and a pasted text cut at an
// edit's limit hold whole characters only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/DrawHTML.h"
#include "components/Tdlg_message.h"
#include "components/grids/QV_standard_grid.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/gdi.h"
#include "platform/win/utf.h"
#include "tests/components/fixture.h"
#include "tests/platform/win/odd_characters.h"

namespace {

// The texts drawn while a watcher is set.
std::vector<std::u16string>& drawn() {
  static std::vector<std::u16string> runs;
  return runs;
}

void watch(std::u16string_view text) { drawn().emplace_back(text); }

// Where a piece of text begins or ends inside a surrogate pair, or "" when it holds whole
// characters only.
std::string parted(std::u16string_view piece) {
  if (!piece.empty() && win::is_low_surrogate(piece.front())) return "starts with the second half of a pair";
  if (!piece.empty() && win::is_high_surrogate(piece.back())) return "ends with the first half of a pair";
  return "";
}

// Characters outside the basic plane (two code units each), among letters and blanks.
const std::u16string kPairs = u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
const std::u16string kWords = u"ab\U0001D400\U0001D401\U0001D402 \U0001F600\U0001F600\U0001F600\U0001F600 "
                              u"\U0001D400x\U0001D401y\U0001D402z\U0001D403 \U0001F600\U0001F600\U0001F600 end";

// A form for the controls of a row, shown.
struct Stage {
  Stage() {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  TForm form{nullptr};
};

// The lines of a memo of the width with the text, drawn.
std::function<std::vector<std::u16string>(const std::u16string&)> memoLines(int width) {
  return [width](const std::u16string& text) {
    Stage stage;
    auto* memo = new TMemo(&stage.form);
    memo->SetParent(&stage.form);
    memo->SetBounds(0, 0, width, 200);
    memo->SetText(text);
    std::vector<std::u16string> lines;
    for (int i = 0; i < memo->LineCount(); ++i) lines.emplace_back(memo->LineText(i).view());
    DeleteDC(vcl_test::render(memo));
    return lines;
  };
}

// Each control shows a text and answers the pieces it made besides what it drew (the
// memo's lines, the edit's text).
using Show = std::function<std::vector<std::u16string>(const std::u16string& text)>;

// Draws the text with DrawTextW in a rectangle of the width and height, in the format.
Show drawText(int width, int height, UINT format) {
  return [=](const std::u16string& text) {
    HDC dc = CreateImageDC(200, 200);
    RECT rect{0, 0, width, height};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    DeleteDC(dc);
    return std::vector<std::u16string>{};
  };
}

std::vector<std::u16string> miniHtml(const std::u16string& text) {
  HDC dc = CreateImageDC(200, 200);
  RECT rect{0, 0, 50, 200};
  UTF_Text(UnicodeString(kHtmlMarker + std::u16string(u"<b>") + text + u"</b>")).DrawTextW(dc, &rect, DT_WORDBREAK | DT_END_ELLIPSIS);
  DeleteDC(dc);
  return {};
}

std::vector<std::u16string> gridCell(const std::u16string& text) {
  Stage stage;
  QV_FONT fonts[kDefaultFontCount];
  for (int i = 0; i < kDefaultFontCount; ++i) init_qv_font(fonts[i], DefaultFontsElems[i]);
  TEXT_ELEM elems[kDefaultTextElemCount];
  std::copy(DefaultTextElems, DefaultTextElems + kDefaultTextElemCount, elems);
  auto* grid = new QV_standard_grid(&stage.form);
  grid->SetParent(&stage.form);
  grid->setFontTable(fonts);
  grid->setTextElemTable(elems);
  grid->SetColCount(2);
  grid->SetRowCount(3);
  grid->SetBounds(0, 0, 202, 102);
  grid->setOneLineList(true);
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 1 && d.Row == 1) d.Text = text;
  };
  grid->UpdateView();
  DeleteDC(vcl_test::render(grid));
  delete grid;
  for (QV_FONT& f : fonts) free_qv_font(f);
  return {};
}

std::vector<std::u16string> messageBoxLines(const std::u16string& text) {
  // Long enough to wrap at the dialog's widest.
  std::u16string long_text;
  for (int i = 0; i < 8; ++i) long_text += text + u" ";
  vcl_script::queue_modal([](TCustomForm& dialog) { DeleteDC(vcl_test::render(&dialog)); });
  MessageBoxQV(long_text, text, 0);
  return {};
}

std::vector<std::u16string> pastedIntoEdit(const std::u16string& text) {
  Stage stage;
  auto* edit = new TEdit(&stage.form);
  edit->SetParent(&stage.form);
  edit->SetBounds(0, 0, 200, 21);
  // The limit falls between the two halves of the third character of kPairs.
  edit->SetMaxLength(5);
  Clipboard()->SetAsText(text);
  edit->PasteFromClipboard();
  DeleteDC(vcl_test::render(edit));
  return {std::u16string(edit->Text().view())};
}

std::vector<std::u16string> typedIntoEdit(const std::u16string& text) {
  Stage stage;
  auto* edit = new TEdit(&stage.form);
  edit->SetParent(&stage.form);
  edit->SetBounds(0, 0, 200, 21);
  edit->SetText(text);
  DeleteDC(vcl_test::render(edit));
  return {std::u16string(edit->Text().view())};
}

using TextCutsTest = ComponentTest;

TEST_F(TextCutsTest, NoLineCutOrShortenedTextPartsASurrogatePair) {
  struct Row {
    const char* name;
    Show show;
    const std::u16string& text;
    // The fewest drawn texts that show the control wrapped or cut the text at all.
    std::size_t least_drawn;
  } rows[] = {
      {"memo lines", memoLines(60), kWords, 4},
      {"memo lines of pairs only", memoLines(40), kPairs, 3},
      {"drawing: words broken between characters", drawText(35, 200, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX), kWords, 4},
      {"drawing: end ellipsis", drawText(45, 20, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX), kPairs, 1},
      {"mini-HTML renderer", miniHtml, kWords, 4},
      {"grid cell, one line with an ellipsis", gridCell, kWords, 1},
      {"message box lines", messageBoxLines, kWords, 2},
      {"edit: a paste cut at the length limit", pastedIntoEdit, kPairs, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    drawn().clear();
    win::set_text_run_watcher(&watch);
    std::vector<std::u16string> pieces = row.show(row.text);
    win::set_text_run_watcher(nullptr);
    EXPECT_GE(drawn().size(), row.least_drawn);
    pieces.insert(pieces.end(), drawn().begin(), drawn().end());
    for (const std::u16string& piece : pieces) EXPECT_EQ(parted(piece), "") << win::to_utf8(piece);
  }
}

// An edit lays out a text of any length from its first kMaxLaidOutUnits code units, as
// every drawn text is, and never parts the pair that the limit falls in: a test's name of
// 64 MiB shows within the memory of a few megabytes of glyphs.
TEST_F(TextCutsTest, AnEditLaysOutALongTextFromItsFirstUnits) {
  std::u16string text(kMaxLaidOutUnits - 1, u'W');
  text += u"\U0001F600";
  text += std::u16string(1000, u'x');
  drawn().clear();
  win::set_text_run_watcher(&watch);
  typedIntoEdit(text);
  win::set_text_run_watcher(nullptr);
  ASSERT_FALSE(drawn().empty());
  for (const std::u16string& piece : drawn()) {
    EXPECT_LE(piece.size(), kMaxLaidOutUnits);
    EXPECT_EQ(parted(piece), "");
  }
  EXPECT_EQ(drawn().front().size(), kMaxLaidOutUnits - 1);
}

// The picture of a label with an ordinary text, as every window draws its labels.
std::string labelPicture() {
  Stage stage;
  auto* label = new TLabel(&stage.form);
  label->SetParent(&stage.form);
  label->SetBounds(0, 0, 120, 20);
  label->SetCaption(odd_characters::kOrdinary);
  return odd_characters::png_of(vcl_test::render(label));
}

// A character that the drawing library refuses, or a NUL, shown by any control, leaves
// every later text of the process drawn: after each, an ordinary text measures and a
// label draws as before.
TEST_F(TextCutsTest, ACharacterTheDrawingRefusesLeavesEveryLaterTextDrawn) {
  const struct {
    const char* name;
    Show show;
    bool answers_its_text;  // the piece it answers is its whole text
  } controls[] = {
      {"memo", memoLines(60), false},
      {"drawing: words broken between characters", drawText(35, 200, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX), false},
      {"drawing: end ellipsis", drawText(45, 20, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX), false},
      {"mini-HTML renderer", miniHtml, false},
      {"grid cell", gridCell, false},
      {"message box and its caption", messageBoxLines, false},
      {"edit", typedIntoEdit, true},
  };
  const int width = odd_characters::ordinary_width();
  const std::string label = labelPicture();
  ASSERT_GT(width, 0);
  for (const odd_characters::Row& row : odd_characters::rows()) {
    for (const auto& control : controls) {
      SCOPED_TRACE(std::string(control.name) + ", " + row.name);
      const std::u16string text = odd_characters::among_letters(row);
      const std::vector<std::u16string> pieces = control.show(text);
      // The edit keeps the text's characters; only the drawing shows U+FFFD.
      if (control.answers_its_text) {
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces.front(), text);
      }
      EXPECT_EQ(odd_characters::ordinary_width(), width);
      EXPECT_TRUE(labelPicture() == label);
    }
  }
}

}  // namespace
