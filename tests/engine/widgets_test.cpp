// The in-engine alerts, text boxes and activity indicator, driven by scripted touches, keys
// and text input on the virtual clock; and the line breaking they share.
#include "engine/widgets/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

using Phase = TextBoxEvent::Phase;

// Every character half the font size wide, so that the layouts below are exact.
class WidgetsTest : public kavra::testing::HeadlessTest {
 protected:
  // The base comes first, so that what is set here lands in a fresh engine. The key listener is
  // added before a test makes its widgets, and they must still be asked ahead of it for keys_seen_
  // to hold just what they let through.
  void SetUp() override {
    HeadlessTest::SetUp();
    set_text_measure([](const std::string& t, float size) {
      return Point{0.5f * size * static_cast<float>(utf8_length(t)), 1.2f * size};
    });
    others_ = add_key_listener([this](const KeyEvent& e) {
      keys_seen_.push_back(e.name + (e.down ? " down" : " up"));
      return true;
    });
  }
  void TearDown() override {
    // Drops the fixed widths before the base tears down, so that they do not outlast the test.
    set_text_measure(nullptr);
    HeadlessTest::TearDown();
  }
  // A whole press is a down and an up, so one that passes the widgets leaves two entries in
  // keys_seen_; the checks for a size of 2 mean one press got through.
  static void press(const std::string& key) {
    input_key({key, true});
    input_key({key, false});
  }
  // A touch listener and a tap listener on a rect, counting what reaches it.
  Obj target(float x, float y, int* touches, int* taps) {
    // The listeners keep the two pointers, so the counters must live as long as the rect can still
    // be touched.
    Obj r = new_rect(x, y, 300, 300);
    r.on_touch([touches](Obj, const TouchEvent&) {
      ++*touches;
      return true;
    });
    r.on_tap([taps](Obj, const TapEvent&) {
      ++*taps;
      return true;
    });
    return r;
  }
  // Began and ended at one point, with no move between, count as a tap, so a rect from target()
  // gets both its touch and its tap listener called.
  static void touch_at(float x, float y) {
    input_touch(TouchEvent::Phase::began, x, y);
    input_touch(TouchEvent::Phase::ended, x, y);
  }

  int others_ = 0;
  std::vector<std::string> keys_seen_;  // keys that went past the widgets
};

// Line breaking ---------------------------------------------------------------------------

struct WrapCase {
  // Printed when the case fails, to tell which row of the table it was.
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST_F(WidgetsTest, WrapsAtSpacesByCharacterWhereItMustAndKeepsIndents) {
  // Font size 10: five units a character, so 50 units hold ten characters.
  const std::vector<WrapCase> cases = {
      {"words", "aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
      {"a word longer than the line", "abcdefghijklmnop", {"abcdefghij", "klmnop"}},
      {"long word after a short one", "ab cdefghijklmn", {"ab", "cdefghijkl", "mn"}},
      {"chinese without spaces", "一二三四五六七八九十一二", {"一二三四五六七八九十", "一二"}},
      {"closing mark stays with its character",
       "一二三四五六七八九十。",
       {"一二三四五六七八九", "十。"}},
      {"mixed scripts", "所选文件大于 4 MB", {"所选文件大于 4", "MB"}},
      {"indent kept, spaces at a break dropped", "        ab cd", {"        ab", "cd"}},
      {"line feeds and an empty line", "a\n\nb", {"a", "", "b"}},
      {"cyrillic counts characters, not bytes", "привет мир", {"привет мир"}},
      {"empty", "", {""}},
  };
  // The closing mark would be the eleventh character; as it may not open a line, the tenth goes
  // down with it and nine stay. Eight spaces and "ab" fill ten places exactly, so the indent
  // survives and only the space at the break is lost. The Cyrillic row has ten characters in 19
  // bytes: measured by bytes it would be 95 units wide and wrap.
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, 10, 50), c.lines) << c.name;
}

// The characters dropped take two, three and four bytes; removing a single byte would leave broken
// UTF-8 behind. The last string is ten bytes long but four characters.
TEST_F(WidgetsTest, DropsTheLastCharacterWholeWhateverItsLength) {
  EXPECT_EQ(utf8_drop_last("aя"), "a");
  EXPECT_EQ(utf8_drop_last("a中"), "a");
  EXPECT_EQ(utf8_drop_last("a😀"), "a");
  EXPECT_EQ(utf8_drop_last(""), "");
  EXPECT_EQ(utf8_length("aя中😀"), 4u);
}

// Alerts --------------------------------------------------------------------------------

TEST_F(WidgetsTest, AlertReportsTheOneBasedIndexOfEachButton) {
  const std::vector<std::vector<std::string>> sets = {
      {"OK"}, {"No", "Yes"}, {"Cancel", "Later", "Send"}};
  for (const auto& buttons : sets) {
    // Sets of one, two and three buttons, with a fresh alert for each button: six alerts in all.
    // The index counts from 1 as the callback does, hence the i - 1 into the vector.
    for (int i = 1; i <= static_cast<int>(buttons.size()); ++i) {
      std::vector<int> got;
      AlertHandle a = show_alert("Information", "Are you sure?", buttons,
                                 [&](int index) { got.push_back(index); });
      EXPECT_TRUE(find_text(buttons[static_cast<std::size_t>(i - 1)], alert_object(a)));
      ASSERT_TRUE(tap_object(find_named("alert button " + std::to_string(i))));
      EXPECT_EQ(got, std::vector<int>{i}) << buttons.size() << " buttons";
      EXPECT_FALSE(a.showing());
      EXPECT_FALSE(find_text("Information"));
      tap_object(find_named("alert button 1"));  // gone with its alert: no second answer
      EXPECT_EQ(got.size(), 1u);
    }
  }
}

TEST_F(WidgetsTest, AlertKeepsTouchesFromWhatLiesBeneathEvenWhatIsDrawnLater) {
  int touches = 0, taps = 0;
  target(200, 200, &touches, &taps);
  target(kCanvasW / 2, kCanvasH / 2, &touches, &taps);  // under the panel itself
  AlertHandle a = show_alert("Error", "Something", {"OK"}, [](int) {});
  // Made after the alert, so it starts out drawn above it. The advance(0) below gives the engine a
  // step, without moving the clock, before the touches arrive.
  Obj later = new_rect(kCanvasW - 200, 200, 300, 300);
  int later_taps = 0;
  later.on_tap([&](Obj, const TapEvent&) {
    ++later_taps;
    return true;
  });
  advance(0);
  touch_at(200, 200);
  touch_at(kCanvasW / 2, kCanvasH / 2);
  touch_at(kCanvasW - 200, 200);
  // The counters only go up, so a sum of zero means that not one of the listeners was called.
  EXPECT_EQ(touches + taps + later_taps, 0);
  cancel_alert(a);
  // The same touch as before now lands, which shows that the alert had stopped it and that the
  // point does hit the rect.
  touch_at(200, 200);
  EXPECT_EQ(taps, 1);
}

// Back answers 0, which is no button's index, and enter answers 1. The release of the key that
// closed the alert must be swallowed too, or "back up" and "enter up" would show in keys_seen_.
TEST_F(WidgetsTest, BackCancelsEnterPressesTheFirstButtonAndKeysGoNoFurther) {
  std::vector<int> got;
  show_alert("Information", "Text", {"No", "Yes"}, [&](int i) { got.push_back(i); });
  press("back");
  show_alert("Information", "Text", {"No", "Yes"}, [&](int i) { got.push_back(i); });
  press("enter");
  EXPECT_EQ(got, (std::vector<int>{0, 1}));
  EXPECT_TRUE(keys_seen_.empty());
  press("back");  // no alert now: the key goes on
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{"back down", "back up"}));
}

TEST_F(WidgetsTest, TheKeyThatOpenedAnAlertDoesNotAnswerIt) {
  int answers = 0;
  // Enter goes down before the alert exists and comes up while it is showing. A release alone must
  // not answer, or an alert opened by a key press would close as soon as the finger lifts.
  input_key({"enter", true});
  AlertHandle a = show_alert("Information", "Too short", {"OK"}, [&](int) { ++answers; });
  input_key({"enter", false});
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(a.showing());
}

// Both alerts name their buttons alike, so "alert button 1" can be looked up for the first alert
// only once the second is gone; the ASSERT on alert_showing() guards that step.
TEST_F(WidgetsTest, OnlyTheNewestAlertTakesKeysAndTouches) {
  std::vector<std::string> got;
  show_alert("First", "", {"A1"}, [&](int i) { got.push_back("first " + std::to_string(i)); });
  show_alert("Second", "", {"B1", "B2"},
             [&](int i) { got.push_back("second " + std::to_string(i)); });
  press("back");
  EXPECT_EQ(got, std::vector<std::string>{"second 0"});
  ASSERT_TRUE(alert_showing());
  tap_object(find_named("alert button 1"));
  EXPECT_EQ(got, (std::vector<std::string>{"second 0", "first 1"}));
  EXPECT_FALSE(alert_showing());
}

TEST_F(WidgetsTest, CancelledOrRemovedAlertsNeverCallBack) {
  int answers = 0;
  AlertHandle a = show_alert("Error", "x", {"OK"}, [&](int) { ++answers; });
  cancel_alert(a);
  // A second cancel, and one with an empty handle, must be harmless: callers need not remember
  // whether their alert is still up.
  cancel_alert(a);
  cancel_alert(AlertHandle{});
  EXPECT_FALSE(a.showing());
  EXPECT_FALSE(alert_object(a));

  AlertHandle b = show_alert("Error", "y", {"OK"}, [&](int) { ++answers; });
  // Here the alert loses its object without being cancelled. After one step its handle must say
  // so, and the back key below must pass on to the screen, not be held by an alert that nobody can
  // see.
  remove_all_except({});  // leaving the table clears the stage
  advance(0);
  EXPECT_FALSE(b.showing());
  press("back");
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(keys_seen_.size(), 2u);
}

TEST_F(WidgetsTest, AnAnswerMayOpenTheNextAlert) {
  AlertHandle next;
  // The new alert is opened while the first one's callback is still running, so closing the first
  // must not take the new one down with it.
  show_alert("Send message confirmation", "Sure?", {"Cancel", "Send"}, [&](int i) {
    if (i == 2) next = show_alert("Information", "Your message has been sent", {"OK"}, [](int) {});
  });
  tap_object(find_named("alert button 2"));
  EXPECT_TRUE(next.showing());
  EXPECT_TRUE(find_text("Your message has been sent"));
}

TEST_F(WidgetsTest, LongMessagesWrapInsideThePanelAndThePanelInsideTheCanvas) {
  std::string words;
  // 2000 characters without a line feed, far more than one line of the panel can hold.
  for (int i = 0; i < 400; ++i) words += "word ";
  AlertHandle a = show_alert("Error", words, {"OK"}, [](int) {});
  Obj panel = find_named("alert panel", alert_object(a));
  ASSERT_TRUE(panel);
  EXPECT_LE(panel.height(), kCanvasH);
  auto texts = find_all([](const Obj& o) { return o.kind() == Kind::text; }, alert_object(a));
  // The title and the button are texts too, so more than five shows that the message was split
  // over several lines.
  EXPECT_GT(texts.size(), 5u);
  for (auto& t : texts) EXPECT_LE(t.width(), panel.width()) << t.text();
}

// Text boxes ----------------------------------------------------------------------------

struct Recorder {
  std::vector<TextBoxEvent> events;
  // The function returned holds a pointer to this recorder, so the recorder must stay where it is,
  // neither moved nor destroyed, while the box can still report events.
  std::function<void(const TextBoxEvent&)> fn() {
    return [this](const TextBoxEvent& e) { events.push_back(e); };
  }
  std::vector<Phase> phases() const {
    std::vector<Phase> p;
    for (auto& e : events) p.push_back(e.phase);
    return p;
  }
};

// Sets editable over whatever the caller passed; the other options are kept. The options come by
// value, so the caller's own are untouched.
TextBox editable(float x, float y, TextBoxOptions o = {}) {
  o.editable = true;
  return new_text_box(x, y, 800, 80, o);
}

TEST_F(WidgetsTest, TappedBoxTakesTypingAndReportsEachEdit) {
  Recorder r;
  TextBox box = editable(1110, 540);
  box.on_input(r.fn());
  EXPECT_FALSE(text_input_wanted());
  tap_object(box.obj());
  EXPECT_TRUE(box.focused());
  EXPECT_TRUE(text_input_wanted());
  // What arrives in one call is one edit, however many characters it has: two calls give two
  // editing events after the began from the tap.
  input_text("héllo");
  input_text(" 世界");
  EXPECT_EQ(box.text(), "héllo 世界");
  ASSERT_EQ(r.phases(), (std::vector<Phase>{Phase::began, Phase::editing, Phase::editing}));
  // old_text is the whole text before the edit, while new_chars holds just what this edit added.
  EXPECT_EQ(r.events[2].old_text, "héllo");
  EXPECT_EQ(r.events[2].new_chars, " 世界");
  EXPECT_EQ(box.visible_lines(), std::vector<std::string>{"héllo 世界"});
  EXPECT_TRUE(find_named("text box caret").visible());
}

TEST_F(WidgetsTest, BackspaceDeletesWholeCharactersAndNeverReachesTheScreen) {
  Recorder r;
  TextBox box = editable(1110, 540, {.text = "aя中😀"});
  box.focus();
  // Attached after the focus, so no began is recorded and events[0] is the first deletion.
  box.on_input(r.fn());
  const std::vector<std::string> after = {"aя中", "aя", "a", "", ""};
  for (const auto& want : after) {
    press("backspace");
    EXPECT_EQ(box.text(), want);
  }
  EXPECT_EQ(r.events.size(), 4u);  // deleting from an empty box is no edit
  // Counted in characters: the emoji deleted here is four bytes long but counts as 1.
  EXPECT_EQ(r.events[0].num_deleted, 1);
  EXPECT_TRUE(keys_seen_.empty());
}

// Escape is back while typing too: the text stays, the editing ends, the screen hears it.
TEST_F(WidgetsTest, EscapeEndsTheEditingAndReachesTheScreen) {
  Recorder r;
  TextBox box = editable(1110, 540, {.text = "abc"});
  box.on_input(r.fn());
  box.focus();
  press("back");
  EXPECT_EQ(box.text(), "abc");
  EXPECT_FALSE(box.focused());
  EXPECT_FALSE(text_input_wanted());
  // The editing ends without a submitted: leaving by back is not the same as confirming with
  // enter.
  EXPECT_EQ(r.phases(), (std::vector<Phase>{Phase::began, Phase::ended}));
  EXPECT_EQ(keys_seen_.size(), 2u);  // down and up
}

TEST_F(WidgetsTest, MaxLengthCountsCharactersAndCutsWhatAnImeCommits) {
  Recorder r;
  TextBox box = editable(1110, 540, {.max_length = 5});
  box.focus();
  box.on_input(r.fn());
  input_text("abc");
  // Three of five places are taken, so two of these four characters fit and the rest are cut. The
  // event reports only "де", what really went in.
  input_text("дефг");
  EXPECT_EQ(box.text(), "abcде");
  // With no room left nothing changes, so there is no event either and the count stays at two.
  input_text("x");
  EXPECT_EQ(box.text(), "abcде");
  EXPECT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1].new_chars, "де");
}

TEST_F(WidgetsTest, EnterSubmitsASingleLineAndBreaksAMultiLineBox) {
  Recorder single;
  TextBox one = editable(1110, 300, {.text = "log"});
  one.on_input(single.fn());
  one.focus();
  // Submitting keeps both text and focus: the input on the next line still goes into this box, and
  // no ended comes between the two events.
  press("enter");
  input_text("a\nb");  // a pasted line feed cannot break a single line
  // The line feed turns into a space and the input is appended at the end: "log" + "a b".
  EXPECT_EQ(one.text(), "loga b");
  EXPECT_EQ(single.phases(), (std::vector<Phase>{Phase::began, Phase::submitted, Phase::editing}));
  EXPECT_EQ(single.events[1].text, "log");

  Recorder multi;
  TextBox box = new_text_box(1110, 700, 800, 300, {.multiline = true, .text = "first"});
  box.on_input(multi.fn());
  box.focus();  // takes the keyboard from the first box
  press("enter");
  input_text("second");
  EXPECT_EQ(box.text(), "first\nsecond");
  EXPECT_EQ(box.visible_lines(), (std::vector<std::string>{"first", "second"}));
  // A box that loses the keyboard to another one is told so, just as when the user leaves it.
  EXPECT_EQ(single.events.back().phase, Phase::ended);
  EXPECT_TRUE(keys_seen_.empty());
}

TEST_F(WidgetsTest, ReadOnlyBoxTakesNoKeyboard) {
  Recorder r;
  TextBox box = new_text_box(1110, 540, 800, 300, {.editable = false, .text = "rules"});
  box.on_input(r.fn());
  tap_object(box.obj());
  // Neither a tap nor a direct focus() may take the keyboard here. The typed "x" is dropped, and
  // back goes on to the screen as if the box were not there.
  box.focus();
  input_text("x");
  press("back");
  EXPECT_EQ(box.text(), "rules");
  EXPECT_FALSE(text_input_wanted());
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(keys_seen_.size(), 2u);
}

TEST_F(WidgetsTest, KeyboardIsReleasedByATouchOutsideAnotherBoxOrRemoval) {
  Recorder ra, rb;
  TextBox a = editable(1110, 200);
  TextBox b = editable(1110, 800);
  a.on_input(ra.fn());
  b.on_input(rb.fn());
  int touches = 0, taps = 0;
  target(200, 540, &touches, &taps);

  tap_object(a.obj());
  touch_at(200, 540);  // ends the editing and still reaches what is there
  EXPECT_FALSE(a.focused());
  EXPECT_FALSE(text_input_wanted());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(ra.phases(), (std::vector<Phase>{Phase::began, Phase::ended}));

  // Tapping b while a is focused must end a before b starts, so that the typing lands in one box
  // only.
  tap_object(a.obj());
  tap_object(b.obj());
  input_text("to b");
  EXPECT_EQ(a.text(), "");
  EXPECT_EQ(b.text(), "to b");
  EXPECT_EQ(ra.phases().back(), Phase::ended);

  // Removing the focused box releases the keyboard at once, with no step of the loop in between.
  // When its parent goes instead, as below, the check comes after an advance(0).
  b.remove();
  EXPECT_FALSE(text_input_wanted());
  press("back");
  EXPECT_EQ(keys_seen_.size(), 2u);

  Obj screen = new_group();
  TextBox c = editable(1110, 540, {.parent = screen});
  c.focus();
  screen.remove();  // closing the screen takes the box and its keyboard along
  advance(0);
  EXPECT_FALSE(text_input_wanted());
  EXPECT_FALSE(c.exists());
}

TEST_F(WidgetsTest, TouchOutsideStillEndsEditingAfterTheStageWasSweptAroundTheBox) {
  TextBox box = editable(1110, 540);
  box.focus();
  // Sweeps away everything on the stage but the box, which keeps its focus. If hearing a touch
  // outside relied on another object there, the sweep would leave the box focused with the
  // keyboard wanted.
  remove_all_except({box.obj()});
  advance(0);
  touch_at(200, 200);
  EXPECT_FALSE(box.focused());
  EXPECT_FALSE(text_input_wanted());
}

TEST_F(WidgetsTest, AlertOverAFocusedBoxTakesTheKeysAndTyping) {
  TextBox box = editable(1110, 540, {.text = "abc"});
  box.focus();
  // Starts at -1 because 0 is a real answer, the one that back gives.
  int answers = -1;
  show_alert("Information", "Too short", {"OK"}, [&](int i) { answers = i; });
  // The box keeps its focus under the alert but gets no input. Once the alert is answered,
  // backspace works on it again without a new tap.
  input_text("x");
  press("back");
  EXPECT_EQ(box.text(), "abc");
  EXPECT_EQ(answers, 0);
  press("backspace");  // the alert is gone: the box has the keys again
  EXPECT_EQ(box.text(), "ab");
}

TEST_F(WidgetsTest, SingleLineShowsTheEndOfALongText) {
  TextBox box = new_text_box(1110, 540, 400, 80, {.font_size = 40});
  // 53 characters at 20 units are 1060 wide, and the box is 400. At most 20 fit, and they must be
  // the last ones, where the typing goes on.
  box.set_text(std::string(50, 'x') + "END");
  auto lines = box.visible_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with("END"));
  EXPECT_LE(measure_text(lines[0], 40).x, 400.0f);
}

TEST_F(WidgetsTest, ReadOnlyTextScrollsByDraggingWithinItsContent) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
  text.pop_back();
  // Size 50: lines 60 high; 320 - 2 * 12.5 leaves room for four whole lines.
  TextBox box =
      new_text_box(1110, 540, 1000, 320, {.editable = false, .font_size = 50, .text = text});
  EXPECT_EQ(box.visible_lines(),
            (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4"}));
  // 1200 of content less 295 in view leaves 905 to scroll.
  EXPECT_FLOAT_EQ(box.max_scroll(), 20 * 60 - 295);

  input_touch(TouchEvent::Phase::began, 1110, 600);
  input_touch(TouchEvent::Phase::moved, 1110, 480);
  EXPECT_FLOAT_EQ(box.scroll_offset(), 120);
  EXPECT_EQ(box.visible_lines().front(), "line 3");
  input_touch(TouchEvent::Phase::moved, 1110, -5000);  // far past the end
  input_touch(TouchEvent::Phase::ended, 1110, -5000);
  EXPECT_FLOAT_EQ(box.scroll_offset(), box.max_scroll());
  EXPECT_EQ(box.visible_lines().back(), "line 20");

  // The text is shorter than the box, so its furthest offset is 0 and the 50 asked for is cut back
  // to it.
  TextBox short_box = new_text_box(1110, 100, 1000, 150, {.editable = false, .text = "short"});
  short_box.set_scroll_offset(50);
  EXPECT_EQ(short_box.scroll_offset(), 0.0f);
}

// The keys a desktop reader uses, and the wheel over the page; the bar shows where it stands.
TEST_F(WidgetsTest, ReadOnlyTextScrollsByKeysAndWheelWithItsBarShowingWhere) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
  text.pop_back();
  // Lines 60 high, 295 in view: four whole lines; a page moves 235.
  TextBox box =
      new_text_box(1110, 540, 1000, 320, {.editable = false, .font_size = 50, .text = text});
  Obj thumb = find_named("text box scroll thumb", box.obj());
  ASSERT_TRUE(thumb.visible());
  float top_thumb = thumb.y();
  struct Step {
    const char* key;  // nothing: a wheel notch towards the user
    float offset;
  };
  const float most = 20 * 60 - 295;
  // Each step goes on from the offset the last one left. A page is 295 - 60 = 235, which keeps one
  // line in view for the reader: 60 + 235 = 295 going down, 905 - 235 = 670 going up. Offsets stop
  // at 0 and 905. The wheel notch comes last and moves three lines, 180, from 0.
  const Step steps[] = {
      {"down", 60},   {"down", 120},          {"up", 60},  {"pagedown", 295}, {"end", most},
      {"down", most}, {"pageup", most - 235}, {"home", 0}, {"up", 0},         {nullptr, 180}};
  for (const Step& st : steps) {
    if (st.key)
      press(st.key);
    else
      input_wheel({1110, 540, -1});
    EXPECT_FLOAT_EQ(box.scroll_offset(), st.offset) << (st.key ? st.key : "wheel");
  }
  EXPECT_TRUE(keys_seen_.empty()) << "scroll keys stop at the page";
  EXPECT_GT(thumb.y(), top_thumb);
  input_wheel({1110, 540, 1});
  EXPECT_FLOAT_EQ(box.scroll_offset(), 0);
  EXPECT_FLOAT_EQ(thumb.y(), top_thumb);
  input_wheel({1110, 1000, -1});  // beside the box
  EXPECT_FLOAT_EQ(box.scroll_offset(), 0);
  press("end");
  // The thumb's y is its middle, measured from the middle of the box, so half its height further
  // down is its lower edge. At the end of the text that edge meets the end of the 295 in view,
  // 147.5 below the middle.
  EXPECT_NEAR(thumb.y() + thumb.height() / 2, 295.0f / 2, 0.01f) << "at the bottom, in the box";

  // Under an alert the page stays; without a page to scroll the keys go on.
  AlertHandle alert = show_alert("T", "M", {"OK"}, [](int) {});
  // Home would bring the page to 0; the offset staying at 905 shows that the alert took the key.
  press("home");
  EXPECT_FLOAT_EQ(box.scroll_offset(), most);
  cancel_alert(alert);
  box.remove();
  // Cleared so that the last check sees only the "down" press that follows.
  keys_seen_.clear();
  TextBox short_box = new_text_box(1110, 100, 1000, 150, {.editable = false, .text = "short"});
  EXPECT_FALSE(find_named("text box scroll thumb", short_box.obj()).visible());
  press("down");
  EXPECT_EQ(keys_seen_, (std::vector<std::string>{"down down", "down up"}));
}

TEST_F(WidgetsTest, RemovedBoxIsInert) {
  Recorder r;
  TextBox box = editable(1110, 540, {.text = "kept"});
  box.on_input(r.fn());
  box.remove();
  box.remove();
  // The handle outlives its box, so calls through it must do nothing: the text reads as empty, not
  // as "kept" or "new", and no event is sent. A default TextBox behaves the same way.
  box.set_text("new");
  box.focus();
  input_text("x");
  EXPECT_FALSE(box.exists());
  EXPECT_EQ(box.text(), "");
  EXPECT_FALSE(text_input_wanted());
  EXPECT_TRUE(r.events.empty());
  TextBox empty;
  empty.focus();
  empty.remove();
  EXPECT_TRUE(empty.visible_lines().empty());
}

TEST_F(WidgetsTest, CaretBlinksWhileFocusedEvenAfterEveryTimerIsCancelled) {
  TextBox box = editable(1110, 540);
  box.focus();
  Obj caret = find_named("text box caret");
  // Screens cancel timers wholesale, and the blinking must survive that while the box keeps its
  // focus.
  cancel_all_timers_and_transitions();
  advance(0);
  bool shown = caret.visible();
  // The caret must be in its other state after 600 ms, so a different blink period needs a wait
  // that still spans an odd number of changes.
  advance(600);
  EXPECT_NE(caret.visible(), shown);
  box.unfocus();
  EXPECT_FALSE(caret.visible());
}

// Activity indicator --------------------------------------------------------------------

TEST_F(WidgetsTest, ActivityIndicatorTakesTouchesButNotKeysUntilHidden) {
  int touches = 0, taps = 0;
  target(kCanvasW / 2, kCanvasH / 2, &touches, &taps);
  Obj shown = show_activity_indicator();
  // Showing it twice gives the same object back and does not stack a second one. One hide
  // therefore ends it, and the extra hide below finds nothing to do.
  EXPECT_EQ(show_activity_indicator(), shown);
  touch_at(kCanvasW / 2, kCanvasH / 2);
  EXPECT_EQ(touches + taps, 0);
  press("back");  // the screen beneath can still close, and must hide it
  EXPECT_EQ(keys_seen_.size(), 2u);
  hide_activity_indicator();
  hide_activity_indicator();
  EXPECT_FALSE(activity_indicator_showing());
  EXPECT_FALSE(shown.exists());
  touch_at(kCanvasW / 2, kCanvasH / 2);
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetsTest, ActivityIndicatorKeepsTurningAndGoesWithTheStage) {
  Obj shown = show_activity_indicator();
  // The ring is the last child of the indicator; a child added after it would make this test watch
  // the wrong object.
  Obj ring = shown.children().back();
  cancel_all_timers_and_transitions();
  advance(0);
  float before = ring.rotation();
  advance(200);
  EXPECT_NE(ring.rotation(), before);
  remove_all_except({});
  advance(0);
  EXPECT_FALSE(activity_indicator_showing());
}

// A screen's overlays stay above what it draws later, in the order given and under the
// alerts; once in order they are left alone, so a scene at rest is not drawn again.
TEST_F(WidgetsTest, SceneOverlaysStayOnTopAndAreLeftAloneWhileInOrder) {
  Obj low = new_rect(100, 100, 50, 50), high = new_rect(200, 100, 50, 50);
  Obj under = new_rect(300, 100, 50, 50);
  set_scene_overlays({low, high});
  advance(0);
  new_rect(400, 100, 50, 50);  // drawn after the overlays
  AlertHandle a = show_alert("Error", "Something", {"OK"}, [](int) {});
  new_rect(500, 100, 50, 50);  // and after the alert
  advance(16);
  auto top = [] {
    // Held in a local so that both iterators come from the same vector. The last child is drawn in
    // front, so these three are the topmost, from lower to higher.
    std::vector<Obj> kids = stage().children();
    return std::vector<Obj>(kids.end() - 3, kids.end());
  };
  EXPECT_EQ(top(), (std::vector<Obj>{low, high, alert_object(a)}));

  // From here on a step that moved the overlays again, even into the order they already have,
  // would mark the scene dirty and fail the check.
  clear_scene_dirty();
  advance(1000);
  EXPECT_FALSE(scene_dirty()) << "nothing changed, nothing to draw";

  // A removed overlay drops out; the list given again replaces the old one.
  high.remove();
  // The new list names only one object: low loses its place in front but is not removed by that.
  set_scene_overlays({under});
  cancel_alert(a);
  advance(16);
  EXPECT_EQ(stage().children().back(), under);
  EXPECT_TRUE(low.exists());
}

// Bringing forward what is already in front changes nothing to draw.
TEST_F(WidgetsTest, BringingTheTopObjectForwardDrawsNothingAgain) {
  Obj below = new_rect(100, 100, 50, 50), top = new_rect(200, 100, 50, 50);
  // Cleared after the rects are made, so that only the to_front calls count.
  clear_scene_dirty();
  top.to_front();
  EXPECT_FALSE(scene_dirty());
  below.to_front();
  EXPECT_TRUE(scene_dirty());
  EXPECT_EQ(stage().children().back(), below);
}

}  // namespace
}  // namespace kavra::engine
