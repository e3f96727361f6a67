// The rating dialog, the update prompt, the developer's message and the feedback form.
#include <gtest/gtest.h>

#include "engine/codec.h"
#include "engine/log.h"
#include "main/shell_formulas.h"
#include "tests/shell/shell_fixture.h"

namespace kavra::testing {
namespace {

using dll::tr;
using main::ScreenKind;
namespace t = main::texts;

// Rating ---------------------------------------------------------------------------------

TEST(RatingBounds, EachStarHasItsOpenRangeAndTheGapsGiveNothing) {
  struct Case {
    float x;
    int rating;
  };
  // Both ends of a star's range are probed from each side, since the bounds are exclusive: 300
  // gives nothing and 301 gives 1, 519 still gives 1 and 520 nothing. The second star lies between
  // 640 and 870, the third between 1000 and 1220, the fourth between 1350 and 1580, the fifth
  // between 1700 and 1930.
  const Case cases[] = {
      {0, 0},    {300, 0},  {301, 1},  {410, 1},  {519, 1},  {520, 0},  {600, 0},
      {640, 0},  {641, 2},  {869, 2},  {870, 0},  {1000, 0}, {1001, 3}, {1110, 3},
      {1219, 3}, {1220, 0}, {1350, 0}, {1351, 4}, {1579, 4}, {1580, 0}, {1700, 0},
      {1701, 5}, {1929, 5}, {1930, 0}, {2220, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(main::rating_for_x(c.x), c.rating) << c.x;
}

// Opens the dialog straight from the shell, without the long table visit that leads to it in play.
class RatingTest : public ShellTest {
 protected:
  // Tests use the returned reference while the dialog is up; once back, OK or Cancel has closed
  // it, they ask the shell what is showing.
  main::RatingDialog& open_rating() {
    start_app();
    return shell->open<main::RatingDialog>();
  }
};

TEST_F(RatingTest, TheFirstTouchOnAStarStoresTheRatingAndAsksASecondLater) {
  auto& dialog = open_rating();
  ASSERT_TRUE(engine::find_named("star 3"));
  // The third star is centred; its centre gives 3.
  EXPECT_FLOAT_EQ(engine::find_named("star 3").x(), engine::kCanvasW / 2);
  ASSERT_TRUE(touch_named("star 4"));
  EXPECT_EQ(dialog.rating(), 4);
  EXPECT_EQ(engine::pref_get("LOY"), "4");
  EXPECT_EQ(engine::find_named("star 4").fill_color(), engine::kYellow);
  EXPECT_NE(engine::find_named("star 5").fill_color(), engine::kYellow);
  // 1800 lies in the fifth star's range, so a second touch that counted would turn the stored 4
  // into 5.
  dialog.touch_stars(1800);  // only the first touch counts
  EXPECT_EQ(engine::pref_get("LOY"), "4");
  EXPECT_FALSE(dialog.asking());
  engine::advance(1000);
  EXPECT_TRUE(dialog.asking());
  EXPECT_TRUE(shows(t::kTellDeveloperQuestion));
  // The stars are gone once the question takes their place, so no rating can be changed under it.
  EXPECT_FALSE(engine::find_named("star 1"));
}

TEST_F(RatingTest, BackOnTheQuestionReplacesTheRatingByZero) {
  auto& dialog = open_rating();
  // 1460 falls between 1350 and 1580, so 4 is stored at the touch; back on the question then has a
  // value to overwrite.
  dialog.touch_stars(1460);
  engine::advance(1000);
  back();
  EXPECT_EQ(engine::pref_get("LOY"), "0");
  EXPECT_TRUE(showing(ScreenKind::menu));
}

TEST_F(RatingTest, BackDuringThePauseClosesTheDialogForGood) {
  auto& dialog = open_rating();
  dialog.touch_stars(1110);
  back();
  // Twice the one-second pause: a timer that outlived the dialog would have put its question over
  // the menu by now.
  engine::advance(2000);
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FALSE(shows(t::kTellDeveloperQuestion));
}

TEST_F(RatingTest, FiveStarsAndOkOpenTheStorePageOverTheMenu) {
  auto& dialog = open_rating();
  dialog.touch_stars(1810);
  engine::advance(1000);
  EXPECT_TRUE(shows(t::kReviewQuestion));
  ASSERT_TRUE(touch_named("OK"));
  EXPECT_TRUE(showing(ScreenKind::menu));
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(links[0].find("play.google.com"), std::string::npos);
}

TEST_F(RatingTest, ThreeStarsAndOkOpenTheFeedbackWhichClosesToHelp) {
  auto& dialog = open_rating();
  dialog.touch_stars(1110);
  engine::advance(1000);
  ASSERT_TRUE(touch_named("OK"));
  EXPECT_TRUE(showing(ScreenKind::feedback));
  // The arrow is hidden when the rating comes up after a table visit, so the feedback screen that
  // follows must have it visible again.
  EXPECT_FLOAT_EQ(shell->strelka.alpha(), 1);
  back();
  // Back from feedback leads to help even when the rating dialog opened it, not to the menu the
  // dialog stood over.
  EXPECT_TRUE(showing(ScreenKind::help));
}

TEST_F(RatingTest, CancelReturnsToTheMenu) {
  auto& dialog = open_rating();
  dialog.touch_stars(410);
  engine::advance(1000);
  ASSERT_TRUE(touch_named("Cancel"));
  EXPECT_TRUE(showing(ScreenKind::menu));
  // Cancel keeps the rating given by the touch, here 1 for x = 410, whereas back on the same
  // question replaces it by 0.
  EXPECT_EQ(engine::pref_get("LOY"), "1");
  EXPECT_TRUE(links.empty());
}

// Update prompt --------------------------------------------------------------------------

class UpdateTest : public ShellTest {
 protected:
  // PDV is set relative to this number: code is the version now running, code + 1 a newer one.
  int code = engine::version_code().value_or(0);
  // Starts the app anew and waits out the second before the prompt. Stored preferences survive the
  // call, so calling it twice in a test checks what the next start does.
  bool prompt_after_start() {
    start_app();
    engine::advance(1000);
    return showing(ScreenKind::update);
  }
};

TEST(UpdateRule, ANewerVersionNotDeclinedIsOffered) {
  struct Case {
    std::optional<int> code;
    std::optional<long long> pdv, skip;
    bool wanted;
  };
  // With version 5 running, 6 is offered until 6 itself was declined; 7 is offered again although
  // 6 was declined. If either the running or the published version is unknown, nothing is offered.
  const Case cases[] = {
      {5, 6, std::nullopt, true},
      {5, 5, std::nullopt, false},
      {5, 4, std::nullopt, false},
      {5, 6, 6, false},
      {5, 7, 6, true},
      {std::nullopt, 6, {}, false},
      {5, std::nullopt, {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(main::update_wanted(c.code, c.pdv, c.skip), c.wanted) << c.pdv.value_or(-1);
}

TEST_F(UpdateTest, DecliningStoresSkipVerUntilANewerVersionComes) {
  engine::pref_set("PDV", std::to_string(code + 1));
  ASSERT_TRUE(prompt_after_start());
  EXPECT_TRUE(shows(t::kUpdateQuestion));
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 0.5f);
  ASSERT_TRUE(touch_named("Cancel"));
  EXPECT_TRUE(showing(ScreenKind::menu));
  // The declined version's number is stored rather than a plain yes or no. That is why the same
  // PDV stays silent at the next start while code + 2 asks again.
  EXPECT_EQ(engine::pref_get_int("SKIP_VER"), code + 1);
  EXPECT_FALSE(prompt_after_start());
  engine::pref_set("PDV", std::to_string(code + 2));
  EXPECT_TRUE(prompt_after_start());
}

TEST_F(UpdateTest, BackClosesWithoutSkipVerSoItAsksAgain) {
  engine::pref_set("PDV", std::to_string(code + 1));
  ASSERT_TRUE(prompt_after_start());
  back();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FALSE(engine::pref_get("SKIP_VER"));
  EXPECT_TRUE(prompt_after_start());
}

TEST_F(UpdateTest, OkOpensTheStoreAndLeaves) {
  engine::pref_set("PDV", std::to_string(code + 1));
  ASSERT_TRUE(prompt_after_start());
  ASSERT_TRUE(touch_named("OK"));
  EXPECT_EQ(links.size(), 1u);
  EXPECT_TRUE(engine::exit_requested());
}

TEST_F(UpdateTest, NoPromptAtTheSameVersionWithoutAVersionOrAwayFromTheMenu) {
  engine::pref_set("PDV", std::to_string(code));
  EXPECT_FALSE(prompt_after_start());
  engine::pref_remove("PDV");
  EXPECT_FALSE(prompt_after_start());
  // A newer version is waiting this time, but Help is opened before the second is over, so the
  // prompt must not cover it.
  engine::pref_set("PDV", std::to_string(code + 1));
  start_app();
  ASSERT_TRUE(tap_text(t::kHelp));
  engine::advance(1000);
  EXPECT_TRUE(showing(ScreenKind::help));
}

// The developer's message ----------------------------------------------------------------

TEST_F(ShellTest, AMessageIsShownOnceAndNotAgainAfterDeleteMessage) {
  next_message = "Новая версия скоро";
  start_app();
  ASSERT_TRUE(showing(ScreenKind::message));
  EXPECT_TRUE(engine::find_text(tr(t::kMessageTitle, 0)));
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 0.5f);
  ASSERT_TRUE(touch_named("Delete message"));
  EXPECT_TRUE(showing(ScreenKind::menu));
  // The mark of a read message is keyed by the digest of its text, so a different text counts as
  // new without any message number.
  std::string digest = engine::md5_hex(*next_message);
  EXPECT_EQ(engine::pref_get("inc_msg_" + digest), "#");
  ASSERT_EQ(online->mails.size(), 1u);
  EXPECT_EQ(online->mails[0].text, "Пользователь прочитал сообщение " + digest);
  EXPECT_EQ(online->mails[0].subject, "Подтверждение чтения сообщения игроком");
  // The receipt goes out without notify, unlike the feedback and the log that the player sends
  // himself.
  EXPECT_FALSE(online->mails[0].notify);

  // The same text is offered again at this start; the stored mark keeps it off the screen and the
  // log says so.
  start_app();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_NE(engine::get_log().find("Не показываем старое сообщение [Новая версия скоро]"),
            std::string::npos);
  next_message = "Другой текст";
  start_app();
  EXPECT_TRUE(showing(ScreenKind::message));
}

TEST_F(ShellTest, AMessageClosedWithBackComesAgainAtTheNextStart) {
  next_message = "Hello from the developer";
  start_app();
  ASSERT_TRUE(showing(ScreenKind::message));
  back();
  EXPECT_TRUE(showing(ScreenKind::menu));
  EXPECT_FLOAT_EQ(shell->m_back_g.alpha(), 1);
  start_app();
  EXPECT_TRUE(showing(ScreenKind::message));
}

TEST_F(ShellTest, AMessageArrivingAwayFromTheMenuWaitsForTheNextStart) {
  next_message = "Hello from the developer";
  // Holds the message back until answer_message(), so the test chooses the moment it arrives.
  next_message_later = true;
  start_app();
  ASSERT_TRUE(tap_text(t::kHelp));
  online->answer_message();
  EXPECT_TRUE(showing(ScreenKind::help));
  start_app();
  ASSERT_TRUE(tap_text(t::kPlay));
  // Play leaves the menu up for up to 300 ms before the table replaces it. A message opened in
  // that gap would stand in the table's way.
  online->answer_message();  // Play pressed: the table is on its way
  EXPECT_TRUE(showing(ScreenKind::menu));
  engine::advance(300);
  EXPECT_FALSE(shell->screen());
  // A message that was not shown must not be marked as read, or the next start would skip it.
  EXPECT_FALSE(engine::pref_get("inc_msg_" + engine::md5_hex(*next_message)));
}

TEST_F(ShellTest, TheMessageAndTheUpdatePromptExcludeEachOther) {
  engine::pref_set("PDV", std::to_string(engine::version_code().value_or(0) + 1));
  next_message = "Hello from the developer";
  start_app();
  ASSERT_TRUE(showing(ScreenKind::message));
  // The update check falls due after a second; it finds the message on screen and must leave it
  // there.
  engine::advance(1000);
  EXPECT_TRUE(showing(ScreenKind::message)) << "the prompt waits for another start";
}

// Feedback -------------------------------------------------------------------------------

class FeedbackTest : public ShellTest {
 protected:
  // Goes in by taps through Help, so back has the help screen to return to. EXPECT is used because
  // the ASSERT macros need a function returning void.
  main::FeedbackScreen& open_feedback() {
    start_app();
    EXPECT_TRUE(tap_text(t::kHelp));
    EXPECT_TRUE(tap_text(t::kFeedbackTitle));
    return *shell->screen_as<main::FeedbackScreen>();
  }
  // Tells the refusal from the request to confirm by the title on screen; an empty string means
  // neither is there.
  static std::string alert_title() {
    for (auto& title : {t::kInformation, t::kConfirmTitle})
      if (engine::find_text(tr(title, 0))) return tr(title, 0);
    return "";
  }
};

TEST_F(FeedbackTest, TheShortestMessageIsSixteenBytes) {
  struct Case {
    std::string text;
    bool asks_to_confirm;
  };
  // The limit counts UTF-8 bytes, not letters. Seven Cyrillic letters and a "!" make 7 × 2 + 1 =
  // 15, one short, while eight letters make 16. Five Chinese characters make 15 and six make 18.
  const Case cases[] = {
      {"fifteen letters", false},
      {"sixteen letters!", true},
      {"Семьбук!", false},
      {"Восемьбу", true},
      {"五个汉字啊", false},
      {"六个汉字啊啊", true},
      {"", false},
  };
  for (const Case& c : cases) {
    auto& screen = open_feedback();
    screen.message_box().set_text(c.text);
    ASSERT_TRUE(touch_named("send arrow"));
    EXPECT_TRUE(engine::alert_showing());
    EXPECT_EQ(alert_title(), tr(c.asks_to_confirm ? t::kConfirmTitle : t::kInformation, 0))
        << c.text << " (" << c.text.size() << " bytes)";
    // Even a long enough text is not mailed by the arrow itself; that waits for the answer to the
    // alert.
    EXPECT_TRUE(online->mails.empty());
  }
}

TEST_F(FeedbackTest, SendMailsTheTextAndEmptiesTheBoxOnceItIsSent) {
  auto& screen = open_feedback();
  screen.message_box().set_text("The bank looked wrong after a Kavra");
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));  // "Send"
  ASSERT_EQ(online->mails.size(), 1u);
  EXPECT_EQ(online->mails[0].text, "The bank looked wrong after a Kavra");
  EXPECT_EQ(online->mails[0].subject, "ОТЗЫВ_ПОЛЬЗОВАТЕЛЯ");
  EXPECT_TRUE(online->mails[0].notify);
  // The box is emptied when the mail is answered as sent, which here happens at once.
  EXPECT_EQ(screen.message_box().text(), "");
}

// Send pressed again while the report is on its way mails nothing; once it has been
// answered, a new report can go.
TEST_F(FeedbackTest, OneReportAtATime) {
  auto& screen = open_feedback();
  // The answer is kept in mail_answers until the test gives it, which leaves the first report
  // under way.
  online->mail_later = true;
  screen.message_box().set_text("The bank looked wrong after a Kavra");
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));
  ASSERT_TRUE(touch_named("send arrow"));
  // The result is deliberately not asserted: what counts is that no second mail goes out, whether
  // or not an alert came up to be answered.
  touch_named("alert button 2");
  EXPECT_EQ(online->mails.size(), 1u);
  ASSERT_EQ(online->mail_answers.size(), 1u);
  // The report is answered as failed, so its text is still in the box and can be sent again
  // without retyping.
  online->mail_answers[0](false);
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));
  EXPECT_EQ(online->mails.size(), 2u);
}

TEST_F(FeedbackTest, ATextThatCouldNotBeSentStaysInTheBox) {
  auto& screen = open_feedback();
  online->mail_goes_out = false;
  screen.message_box().set_text("The bank looked wrong after a Kavra");
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));
  EXPECT_EQ(screen.message_box().text(), "The bank looked wrong after a Kavra");
  online->mail_goes_out = true;
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));
  // The failed attempt is recorded as well, so the successful one makes two.
  EXPECT_EQ(online->mails.size(), 2u);
  EXPECT_EQ(screen.message_box().text(), "");
}

// As on any desktop: Backspace erases, Escape leaves, without a click outside the box first.
TEST_F(FeedbackTest, WhileTypingBackspaceErasesAndEscapeOrTheArrowLeaves) {
  // Both ways out are tried while the box still has the focus, when a key could be taken for
  // typing.
  for (bool by_arrow : {false, true}) {
    auto& screen = open_feedback();
    screen.message_box().focus();
    engine::input_text("Hi!");
    press("backspace");
    EXPECT_EQ(screen.message_box().text(), "Hi");
    // In the menus Backspace goes back, so the focused box has to keep the key for itself.
    EXPECT_TRUE(showing(ScreenKind::feedback));
    if (by_arrow)
      ASSERT_TRUE(touch_named("back arrow"));
    else
      back();
    EXPECT_TRUE(showing(ScreenKind::help)) << (by_arrow ? "arrow" : "Escape");
  }
}

TEST_F(FeedbackTest, CancelSendsNothing) {
  auto& screen = open_feedback();
  screen.message_box().set_text("The bank looked wrong after a Kavra");
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 1"));
  // Button 1 declines and button 2 sends; declining also leaves the text for further editing.
  EXPECT_TRUE(online->mails.empty());
  EXPECT_EQ(screen.message_box().text(), "The bank looked wrong after a Kavra");
}

TEST_F(FeedbackTest, TheWordLogInAnyCaseSendsTheLogWithoutConfirmation) {
  engine::llog("a line to find");
  for (std::string word : {"log", "LOG", "Log"}) {
    auto& screen = open_feedback();
    screen.message_box().set_text(word);
    ASSERT_TRUE(touch_named("send arrow"));
    // Three bytes would fall short of the sixteen a report needs, so the word has to be recognised
    // before the length is checked.
    EXPECT_FALSE(engine::alert_showing());
    ASSERT_EQ(online->mails.size(), 1u);
    EXPECT_EQ(online->mails[0].subject, "Ручная отправка лога пользователем");
    EXPECT_TRUE(online->mails[0].notify);
    EXPECT_NE(online->mails[0].text.find("a line to find"), std::string::npos);
  }
}

// The game's own online layer with no service configured, as every test runs.
TEST_F(FeedbackTest, WithoutServicesTheReportFailsWithTheErrorAlertAndTheTextStays) {
  start_app();
  // The old shell is destroyed first; assigning alone would build the new one while the old still
  // stood.
  shell.reset();
  shell = std::make_unique<main::Shell>(main::make_online());
  shell->start_up();
  // Long enough for both the update check after one second and the picture download, due by five
  // seconds.
  engine::advance(6000);  // the fetches and the picture download are skipped
  EXPECT_TRUE(showing(ScreenKind::menu)) << "no message, no update prompt";
  ASSERT_TRUE(tap_text(t::kHelp));
  ASSERT_TRUE(tap_text(t::kFeedbackTitle));
  auto* screen = shell->screen_as<main::FeedbackScreen>();
  screen->message_box().set_text("The bank looked wrong after a Kavra");
  ASSERT_TRUE(touch_named("send arrow"));
  ASSERT_TRUE(touch_named("alert button 2"));
  EXPECT_TRUE(engine::alert_showing());
  EXPECT_TRUE(engine::find_text("Error"));
  EXPECT_EQ(screen->message_box().text(), "The bank looked wrong after a Kavra");
  // The first back closes the alert and the second leaves feedback for help, where the top-up is.
  back();  // the alert
  back();
  ASSERT_TRUE(tap_text(t::kTopUpTitle));
  // With no service to supply an advertisement, the reward label must end up saying so instead of
  // waiting on.
  engine::advance(10'000);
  EXPECT_EQ(shell->screen_as<main::TopUpScreen>()->reward_label().text(), "Not available");
}

}  // namespace
}  // namespace kavra::testing
