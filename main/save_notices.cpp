/*
 * Puts trouble with the saved progress into words for the player, in three languages.
 * tell_player_about_saves() registers a listener with the preference store; tell() turns each
 * report into a title, a message and a detail, then writes them to the console or hands them to
 * post_notice() for the loop to show. hold_window_for_unsaved_progress() covers closing: it makes
 * a last attempt to save and remembers a failure in g_told_lost, which later calls look at and a
 * new registration clears.
 */
#include "main/save_notices.h"

#include <array>
#include <iostream>
#include <string>

#include "dll/lang.h"
#include "engine/loop.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "engine/widgets/widgets.h"

namespace kavra::main {

namespace {

using engine::NoticeTexts;

// Each text is English, Russian, Chinese in that order: the position is the language number, and
// the console takes the first.
constexpr NoticeTexts kCannotSaveTitle = {"Progress not saved", "Прогресс не сохраняется",
                                          "进度无法保存"};
constexpr NoticeTexts kCannotSave = {
    "Your progress cannot be saved: what you win now is lost when the game closes. The game "
    "tries again at every change. Check the free space and the data folder:",
    "Не получается сохранить ваш прогресс: выигранное сейчас пропадёт, когда игра закроется. "
    "Игра пробует снова при каждом изменении. Проверьте свободное место и папку данных:",
    "无法保存您的进度：游戏关闭后，现在赢得的将会丢失。每次变化时游戏都会重试。请检查可用空间和数据"
    "文件夹："};

constexpr NoticeTexts kLostTitle = {"Progress lost", "Прогресс потерян", "进度已丢失"};
constexpr NoticeTexts kLost = {
    "The game is closing and your latest progress still cannot be saved: it is lost. The "
    "last saved progress stays. Check the free space and the data folder:",
    "Игра закрывается, а последний прогресс так и не удалось сохранить: он потерян. Остаётся "
    "последнее сохранение. Проверьте свободное место и папку данных:",
    "游戏正在关闭，您最近的进度仍无法保存：它已丢失。保留最后一次保存的进度。请检查可用空间和数据文"
    "件夹："};

constexpr NoticeTexts kUnreadableTitle = {"Saved progress damaged", "Сохранение повреждено",
                                          "存档已损坏"};
constexpr NoticeTexts kUnreadable = {
    "Your saved progress could not be read, so the game starts afresh.",
    "Не удалось прочитать сохранённый прогресс, поэтому игра начинается заново.",
    "无法读取您保存的进度，因此游戏重新开始。"};

constexpr NoticeTexts kPreviousTakenTitle = {"Saved progress restored", "Сохранение восстановлено",
                                             "存档已恢复"};
constexpr NoticeTexts kPreviousTaken = {
    "The latest saved progress could not be read, so the game goes on from the save before "
    "it.",
    "Последнее сохранение не удалось прочитать, поэтому игра продолжается с предыдущего.",
    "无法读取最近保存的进度，因此游戏从上一次保存继续。"};

// Appended to kUnreadable or kPreviousTaken. The English and Russian endings bring their own
// space; the Chinese one needs none after its full stop.
constexpr NoticeTexts kKeptAs = {
    " The damaged file is kept as:", " Повреждённый файл сохранён как:", "损坏的文件保存为："};
constexpr NoticeTexts kNotKept = {" The damaged file could not be kept.",
                                  " Повреждённый файл сохранить не удалось.",
                                  "无法保留损坏的文件。"};

int player_language() {
  return dll::get_ui_lang(engine::pref_get("UI_LANG"), engine::system_language());
}

// Posted, so that the alert never opens in the middle of the write that failed, and a
// problem found at start waits for the window.
void post_notice(const NoticeTexts& title, std::array<std::string, 3> message, std::string detail) {
  int lang = player_language();
  // The pointers in texts are taken inside the closure, from the strings it owns by copy; taken
  // outside, they would point into the parameters, gone by the time the loop runs this.
  engine::loop().post([=] {
    NoticeTexts texts = {message[0].c_str(), message[1].c_str(), message[2].c_str()};
    engine::show_notice(title, texts, lang, detail);
  });
}

void tell(bool on_console, engine::PrefsProblem problem, const std::string& reason) {
  std::array<std::string, 3> message;
  std::string detail;
  const NoticeTexts* title = &kCannotSaveTitle;
  // A failed save names the folder and the reason. The other problems concern a damaged file, so
  // the detail is where its copy lies, and stays empty when there is none.
  if (problem == engine::PrefsProblem::cannot_save) {
    for (int i = 0; i < 3; ++i) message[i] = kCannotSave[i];
    detail = engine::data_dir().string() + " (" + reason + ")";
  } else {
    bool previous = problem == engine::PrefsProblem::previous_taken;
    title = previous ? &kPreviousTakenTitle : &kUnreadableTitle;
    auto kept = engine::prefs_damaged_copy();
    for (int i = 0; i < 3; ++i)
      message[i] = std::string((previous ? kPreviousTaken : kUnreadable)[i]) +
                   (kept ? kKeptAs : kNotKept)[i];
    if (kept) detail = kept->string();
  }
  if (on_console) {
    std::cerr << "kavra: " << (*title)[0] << ". " << message[0] << " " << detail << "\n";
    return;
  }
  post_notice(*title, message, detail);
}

bool g_told_lost = false;

}  // namespace

void tell_player_about_saves(bool on_console) {
  g_told_lost = false;
  engine::prefs_on_problem([on_console](engine::PrefsProblem problem, const std::string& reason) {
    tell(on_console, problem, reason);
  });
}

bool hold_window_for_unsaved_progress() {
  // Once the player has been told there are no more attempts: the window stays as long as the
  // notice shows and may go when it is dismissed.
  if (g_told_lost) return engine::notice_showing();
  std::string why = engine::prefs_save_now();
  if (why.empty()) return false;
  g_told_lost = true;
  // Shown at once, not through post_notice(): the next call asks notice_showing(), and a notice
  // still waiting in the loop could let the window go unread.
  engine::show_notice(kLostTitle, kLost, player_language(),
                      engine::data_dir().string() + " (" + why + ")");
  return true;
}

}  // namespace kavra::main
