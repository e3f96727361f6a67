// The rules and the feedback form, both behind the help menu.
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/widgets/widgets.h"
#include "main/online.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_formulas.h"
#include "main/shell_texts.h"

namespace kavra::main {

using dll::tr;
using engine::kCanvasH;
using engine::kCanvasW;
using engine::Obj;

namespace {

constexpr float kTitleY = 100;
constexpr float kRulesArrowY = 100, kFeedbackArrowY = 110;
constexpr float kBoxTextSize = 54;

void click() {
  engine::sound_play("pereklyu4atel");
}

engine::TextBox help_box(Obj parent, float w, float h, const std::string& text) {
  return read_only_box(parent, kCanvasW / 2, kCanvasH / 2 + 50, w, h, text, kBoxTextSize);
}

}  // namespace

// Rules ----------------------------------------------------------------------------------

void RulesScreen::build() {
  click();
  shell_.place_arrow(kRulesArrowY);
  shell_.show_background(0.5f);
  int lang = shell_.ui_lang;
  text(tr(texts::kRulesTitle, lang), kCanvasW / 2, kTitleY, kTitleSize, kOrange);
  box_ = help_box(group_, kCanvasW, kCanvasH - 250, texts::rules_text(lang));
}

bool RulesScreen::back(bool) {
  shell_.gotoHelpMenu();
  return true;
}

// Feedback -------------------------------------------------------------------------------

void FeedbackScreen::build() {
  click();
  shell_.place_arrow(kFeedbackArrowY);
  shell_.show_background(0.5f);
  int lang = shell_.ui_lang;
  text(tr(texts::kFeedbackTitle, lang), kCanvasW / 2, kTitleY, kTitleSize, kOrange);
  annotation_ = help_box(group_, kCanvasW - 10, kCanvasH - 260, texts::feedback_annotation(lang));

  engine::TextBoxOptions o;
  o.editable = true;
  o.multiline = true;
  o.font_size = kBoxTextSize;
  o.text_color = engine::kRed;
  o.background = engine::kWhite;
  o.parent = group_;
  message_ =
      engine::new_text_box(kCanvasW / 2, kCanvasH / 2 + 500, kCanvasW - 10, kCanvasH - 1000, o);
  message_.obj().set_name("feedback message");

  Arrow send = new_arrow("o_strelka", 2170, 110, group_);
  arrow_ = send.picture;
  arrow_.set_name("send arrow");
  scope_.on_touch(arrow_, [this](Obj, const engine::TouchEvent& e) {
    if (e.phase == engine::TouchEvent::Phase::began) {
      pressed_ = true;
      click();
      engine::set_focus(arrow_, e.id);
    } else if (e.phase == engine::TouchEvent::Phase::ended && pressed_) {
      pressed_ = false;
      otpravit_email();
    } else if (e.phase == engine::TouchEvent::Phase::cancelled) {
      pressed_ = false;
    }
    return true;
  });
}

bool FeedbackScreen::back(bool) {
  shell_.gotoHelpMenu();
  return true;
}

namespace {
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

void FeedbackScreen::otpravit_email() {
  int lang = shell_.ui_lang;
  const std::string& typed = message_.text();
  if (lower_ascii(typed) == "log") {
    shell_.online().send_mail(engine::get_log(), true, "Ручная отправка лога пользователем", {});
    return;
  }
  if (sending_) return;
  if (!message_long_enough(typed)) {
    alert(tr(texts::kInformation, lang), tr(texts::kTooShort, lang), {tr(texts::kAlertOk, lang)},
          [](int) {});
    return;
  }
  // The harmless answer comes first, as every alert of the game has it.
  alert(tr(texts::kConfirmTitle, lang), tr(texts::kConfirmText, lang),
        {tr(texts::kConfirmCancel, lang), tr(texts::kConfirmSend, lang)},
        [this](int button) { confirm_send(button == 2); });
}

// The box keeps the text until the channel says it was sent, so a report that could not go
// out can be sent again without typing it anew.
// One report at a time: a second Send while the first is on its way would mail the same
// text twice.
void FeedbackScreen::confirm_send(bool send) {
  if (!send || sending_) return;
  std::string typed = message_.text();
  sending_ = true;
  shell_.online().send_mail(typed, true, "ОТЗЫВ_ПОЛЬЗОВАТЕЛЯ",
                            scope_.guard([this, typed](bool sent) {
                              sending_ = false;
                              if (sent && message_.text() == typed) message_.set_text("");
                            }));
}

}  // namespace kavra::main
