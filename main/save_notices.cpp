#include "main/save_notices.h"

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

constexpr NoticeTexts kCannotSaveTitle = {"Progress not saved", "Прогресс не сохраняется",
                                          "进度无法保存"};
constexpr NoticeTexts kCannotSave = {
    "Your progress cannot be saved: what you win now is lost when the game closes. The game "
    "tries again at every change. Check the free space and the data folder:",
    "Не получается сохранить ваш прогресс: выигранное сейчас пропадёт, когда игра закроется. "
    "Игра пробует снова при каждом изменении. Проверьте свободное место и папку данных:",
    "无法保存您的进度：游戏关闭后，现在赢得的将会丢失。每次变化时游戏都会重试。请检查可用空间和数据"
    "文件夹："};

constexpr NoticeTexts kUnreadableTitle = {"Saved progress damaged", "Сохранение повреждено",
                                          "存档已损坏"};
constexpr NoticeTexts kUnreadable = {
    "Your saved progress could not be read, so the game starts afresh. The damaged file is "
    "kept in:",
    "Не удалось прочитать сохранённый прогресс, поэтому игра начинается заново. Повреждённый "
    "файл сохранён в папке:",
    "无法读取您保存的进度，因此游戏重新开始。损坏的文件保存在："};

constexpr NoticeTexts kPreviousTakenTitle = {"Saved progress restored", "Сохранение восстановлено",
                                             "存档已恢复"};
constexpr NoticeTexts kPreviousTaken = {
    "The latest saved progress could not be read, so the game goes on from the save before "
    "it. The damaged file is kept in:",
    "Последнее сохранение не удалось прочитать, поэтому игра продолжается с предыдущего. "
    "Повреждённый файл сохранён в папке:",
    "无法读取最近保存的进度，因此游戏从上一次保存继续。损坏的文件保存在："};

void tell(bool on_console, engine::PrefsProblem problem, const std::string& reason) {
  bool saving = problem == engine::PrefsProblem::cannot_save;
  bool previous = problem == engine::PrefsProblem::previous_taken;
  std::string folder =
      (saving ? engine::data_dir() : engine::data_dir() / engine::kPrefsDamagedDir).string();
  std::string detail = saving ? folder + " (" + reason + ")" : folder;
  const NoticeTexts& title = saving     ? kCannotSaveTitle
                             : previous ? kPreviousTakenTitle
                                        : kUnreadableTitle;
  const NoticeTexts& message = saving ? kCannotSave : previous ? kPreviousTaken : kUnreadable;
  if (on_console) {
    std::cerr << "kavra: " << title[0] << ". " << message[0] << " " << detail << "\n";
    return;
  }
  int lang = dll::get_ui_lang(engine::pref_get("UI_LANG"), engine::system_language());
  // Posted, so that the alert never opens in the middle of the write that failed, and a
  // problem found at start waits for the window.
  engine::loop().post([=] { engine::show_notice(title, message, lang, detail); });
}

}  // namespace

void tell_player_about_saves(bool on_console) {
  engine::prefs_on_problem([on_console](engine::PrefsProblem problem, const std::string& reason) {
    tell(on_console, problem, reason);
  });
}

}  // namespace kavra::main
