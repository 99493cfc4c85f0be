// The text pop-up editor as a user drives it: what the memo holds after each
// step, what the opener receives, and that a line-break unit never breaks.
#include "ui/presenters/common/TextEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/presenters/common/FakeServices.h"
#include "platform/Encoding.h"

namespace zavek {
namespace {

using test::TFakeClipboard;

// Clipboard is declared before Editor because the editor is constructed on it and must be
// destroyed first. The callback given to Show captures this, so a fixture must stay where it is
// while its editor is open.
struct TEditorFixture {
  TFakeClipboard Clipboard;
  TTextEditorPresenter Editor{Clipboard};
  std::vector<std::string> Confirmed;  // what the opener was given
  void Open(const std::string& text) {
    Editor.Show(text, [this](const std::string& t) { Confirmed.push_back(t); });
  }
  TTextDocument& Doc() { return Editor.Document(); }
  std::string Memo() { return Utf16ToUtf8(Doc().Text()); }
};

// A line break has two forms. The opener's text has only the escape, a backslash and an n; the
// memo holds a unit of four characters, the escape followed by CR LF, so that the line really
// breaks. Show adds the CR LF and Ok removes it: a\nb becomes a\n, CR LF, b and returns as a\nb.
TEST(TextEditor, WhatTheUserDoesAndWhatTheOpenerGets) {
  struct Case {
    const char* what;
    const char* text;                           // given to the editor
    std::function<void(TEditorFixture&)> act;   // the user's steps
    const char* memo;                           // the memo afterwards
    std::vector<std::string> confirmed;         // what the opener got
  };
  auto ok = [](TEditorFixture& f) { f.Editor.Ok(); };
  const Case cases[] = {
      {"an escape is a line", "a\\nb", ok, "a\\n\r\nb", {"a\\nb"}},
      {"a real line feed returns as the escape", "a\nb", ok, "a\\n\r\nb", {"a\\nb"}},
      {"CR LF is one line break", "a\r\nb", ok, "a\\n\r\nb", {"a\\nb"}},
      {"Enter then Backspace changes nothing", "ab",
       [](TEditorFixture& f) {
         f.Doc().Click(1, false);
         f.Doc().Enter();
         EXPECT_EQ(f.Memo(), "a\\n\r\nb");
         // One Backspace has to remove all four characters; removing only the LF would leave a
         // broken unit behind.
         f.Doc().Backspace();
         f.Editor.Ok();
       },
       "ab", {"ab"}},
      {"a typed backslash and n make a unit", "ab",
       [](TEditorFixture& f) {
         f.Doc().Click(1, false);
         f.Doc().Type(u"\\");
         // The unit comes into being with this keystroke, when the n completes the escape; the CR
         // LF is added by the document.
         f.Doc().Type(u"n");
         f.Editor.Ok();
       },
       "a\\n\r\nb", {"a\\nb"}},
      {"three pasted lines give two units, and again the same", "",
       [](TEditorFixture& f) {
         f.Clipboard.Content = "x\r\ny\nz";
         f.Editor.PasteFromClipboard();
         EXPECT_EQ(f.Clipboard.Content, "x\\n\r\ny\\n\r\nz");
         // The first paste rewrote the clipboard to units. This one must recognise them and not
         // add a second break, so the memo holds the same three lines twice, with z and x
         // touching.
         f.Editor.PasteFromClipboard();
         f.Editor.Ok();
       },
       "x\\n\r\ny\\n\r\nzx\\n\r\ny\\n\r\nz", {"x\\ny\\nzx\\ny\\nz"}},
      {"a clipboard that cannot be written still pastes units", "",
       [](TEditorFixture& f) {
         f.Clipboard.Content = "p\rq";
         // The clipboard refuses the rewritten text, so the pasted text can't depend on reading it
         // back from there.
         f.Clipboard.Writable = false;
         f.Editor.PasteFromClipboard();
       },
       "p\\n\r\nq", {}},
      {"a click elsewhere confirms", "a",
       [](TEditorFixture& f) {
         // Needed because the caret stands at the start after Show: without it the b would come
         // first, as in the Cancel case below, whose memo is "ba".
         f.Doc().End(false);
         f.Doc().Type(u"b");
         f.Editor.Deactivated();
         f.Editor.Deactivated();  // once closed, nothing more
       },
       "ab", {"ab"}},
      {"Cancel, then a click elsewhere, confirms nothing", "a",
       [](TEditorFixture& f) {
         f.Doc().Type(u"b");
         f.Editor.Cancel();
         f.Editor.Deactivated();
         // After Cancel the edited text is the one given to Show, although the memo still holds
         // what was typed.
         EXPECT_EQ(f.Editor.EditedText(), "a");
       },
       "ba", {}},
      {"Delete at a unit takes it whole", "a\\nb",
       [](TEditorFixture& f) {
         f.Doc().Click(1, false);
         f.Doc().Delete();
         f.Editor.Ok();
       },
       "ab", {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditorFixture f;
    f.Open(c.text);
    c.act(f);
    EXPECT_EQ(f.Memo(), c.memo);
    EXPECT_EQ(f.Confirmed, c.confirmed);
  }
}

// Wherever the caret or a selection would land inside a unit, it is moved to
// the unit's edge.
TEST(TextEditor, CaretAndSelectionNeverStandInsideAUnit) {
  TFakeClipboard clipboard;
  TTextEditorPresenter editor(clipboard);
  // The callback is empty: nothing in this test confirms the text.
  editor.Show("ab\\ncd", {});
  TTextDocument& d = editor.Document();  // "ab\n<CR><LF>cd": the unit is 2..5
  struct Case {
    const char* what;
    std::function<void()> act;
    // The caret is the end that moves and the anchor the end that stays; they are equal when
    // nothing is selected.
    int caret, anchor;
  };
  // Offsets 2 and 6 are the unit's edges, and 3 to 5 lie inside it. Each case starts with a plain
  // click, which drops the previous selection, so the order is free. Down from offset 1, column 1,
  // gives 6 + 1 = 7. A plain click inside goes back to 2, but a Shift-click from 1 goes on to 6,
  // so that the selection covers the whole unit.
  const Case cases[] = {
      {"Right from before the unit jumps it", [&] { d.Click(2, false), d.Right(false); }, 6, 6},
      {"Left from after the unit jumps it", [&] { d.Click(6, false), d.Left(false); }, 2, 2},
      {"a click inside goes before the unit", [&] { d.Click(4, false); }, 2, 2},
      {"End stops before the line's escape", [&] { d.Click(0, false), d.End(false); }, 2, 2},
      {"Down keeps the column", [&] { d.Click(1, false), d.Down(false); }, 7, 7},
      {"Up from the second line to the first", [&] { d.Click(8, false), d.Up(false); }, 2, 2},
      {"a Shift-click inside takes the unit whole", [&] { d.Click(1, false), d.Click(3, true); }, 6, 1},
      {"Shift+Left over the unit selects it whole", [&] { d.Click(6, false), d.Left(true); }, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(d.Caret(), c.caret);
    EXPECT_EQ(d.Anchor(), c.anchor);
  }
  // A selection that ends inside a unit is cut with the whole unit.
  d.Click(1, false);
  // The selection becomes 1 to 6, the b and the unit, which leaves "a" and "cd" to join.
  d.Click(3, true);
  editor.CutToClipboard();
  EXPECT_EQ(clipboard.Content, "b\\n\r\n");
  EXPECT_EQ(Utf16ToUtf8(d.Text()), "acd");
}

TEST(TextEditor, PasteNormalisesEveryKindOfLineBreak) {
  // The first break is already a unit and stays as it is; CR LF, a lone CR and a lone LF each
  // become exactly one unit.
  EXPECT_EQ(TTextDocument::NormalisePaste(u"a\\n\r\nb\r\nc\rd\ne"), u"a\\n\r\nb\\n\r\nc\\n\r\nd\\n\r\ne");
  EXPECT_EQ(TTextDocument::NormalisePaste(u"no break"), u"no break");
}

}  // namespace
}  // namespace zavek
