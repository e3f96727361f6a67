// The shell's texts, each in English, Russian and Chinese, indexed by interface language;
// the long ones (the rules, the feedback annotation) are built in shell_texts.cpp.
#pragma once

#include <string>

#include "dll/table_texts.h"

namespace kavra::main::texts {

// Main menu.
inline constexpr dll::Text3 kGameTitle = {"Kavra card game", "Карточная игра \"Kavra\"",
                                          "“Kavra”纸牌游戏"};
inline constexpr dll::Text3 kPlay = {"Play", "Играть", "玩"};
inline constexpr dll::Text3 kSettings = {"Settings", "Настройки", "设置"};
inline constexpr dll::Text3 kHelp = {"Help", "Помощь", "帮助"};

// Rating dialog.
inline constexpr dll::Text3 kRateQuestion = {"How would you rate this game?",
                                             "Как бы вы оценили эту игру?", "你如何评价这款游戏？"};
inline constexpr dll::Text3 kReviewQuestion = {
    "Do you want to write a review\nin the Google Play Store?",
    "Хотите написать отзыв\nв магазине Google Play?", "想在应用商店写评论？"};
// The desktop build opens the store's web page in the browser; it names no phone's store.
inline constexpr dll::Text3 kReviewQuestionDesktop = {
    "Do you want to write a review\non the game's page in your browser?",
    "Хотите написать отзыв\nна странице игры в браузере?", "想在浏览器中的游戏页面写评论？"};
inline constexpr dll::Text3 kTellDeveloperQuestion = {
    "Do you want to tell the developer\nwhat needs to be done\nto make the game more interesting?",
    "Хотите рассказать разработчику\nчто необходимо переделать,\nчтобы игра стала интереснее?",
    "你想告诉开发者需要做什么才能让游戏更有趣吗？"};
inline constexpr dll::Text3 kOk = {"OK", "Да", "是的"};
inline constexpr dll::Text3 kCancel = {"Cancel", "Нет", "不"};

// Help menu, rules and feedback.
inline constexpr dll::Text3 kHelpTitle = {"Help menu", "Меню помощи", "帮助菜单"};
// Replays the guide of the first visits at a table.
inline constexpr dll::Text3 kHowToPlay = {"How to play", "Как играть", "玩法介绍"};
inline constexpr dll::Text3 kRulesTitle = {"Rules of the game", "Правила игры", "游戏规则"};
inline constexpr dll::Text3 kTopUpTitle = {"Account replenishment", "Пополнение счёта", "账户充值"};
inline constexpr dll::Text3 kFeedbackTitle = {"Write to the developer", "Написать разработчику",
                                              "写信给开发商"};
inline constexpr dll::Text3 kTooShort = {
    "Click on the white line below and enter your message text.",
    "Для отправки сообщения кликните по белой строке снизу и введите текст.",
    "单击下面的白线并输入您的消息文本。"};
inline constexpr dll::Text3 kInformation = {"Information", "Информация", "信息"};
inline constexpr dll::Text3 kAlertOk = {"OK", "OK", "OK"};
inline constexpr dll::Text3 kConfirmTitle = {"Send message confirmation",
                                             "Подтверждение отправки сообщения", "动作确认"};
inline constexpr dll::Text3 kConfirmText = {"Are you sure you want to send a message?",
                                            "Вы уверены, что хотите отправить сообщение?",
                                            "您确定要发送消息吗？"};
inline constexpr dll::Text3 kConfirmCancel = {"Cancel", "Отмена", "取消"};
inline constexpr dll::Text3 kConfirmSend = {"Send", "Отправить", "发送"};
// Inside the message box while the message is too short, before the number.
inline constexpr dll::Text3 kCharactersMissing = {
    "Characters still needed: ", "Ещё нужно символов: ", "还需要字符数："};

// Statistics.
inline constexpr dll::Text3 kStatisticsTitle = {"Statistics", "Статистика", "统计"};
inline constexpr dll::Text3 kHandsPlayed = {"Hands played", "Сыграно раздач", "已玩牌局"};
inline constexpr dll::Text3 kHandsWon = {"Hands won", "Выиграно раздач", "赢得牌局"};
inline constexpr dll::Text3 kCoinsWon = {"Coins won", "Выиграно монет", "赢得金币"};
inline constexpr dll::Text3 kCoinsLost = {"Coins lost", "Проиграно монет", "输掉金币"};
inline constexpr dll::Text3 kBiggestWin = {"Biggest win", "Самый крупный выигрыш", "最大赢额"};
inline constexpr dll::Text3 kKavrasPlayed = {"Kavras played", "Сыграно Kavra", "玩过的Kavra"};
inline constexpr dll::Text3 kBestStreak = {"Best winning streak", "Лучшая серия побед", "最长连胜"};
inline constexpr dll::Text3 kCurrentStreak = {"Current winning streak", "Текущая серия побед",
                                              "当前连胜"};
inline constexpr dll::Text3 kReset = {"Reset", "Сбросить", "重置"};
inline constexpr dll::Text3 kResetTitle = {"Reset the statistics", "Сброс статистики", "重置统计"};
inline constexpr dll::Text3 kResetQuestion = {"All the figures will go back to 0. Are you sure?",
                                              "Все показатели вернутся к 0. Вы уверены?",
                                              "所有数据将归零。您确定吗？"};

// Update prompt and the message from the developer.
inline constexpr dll::Text3 kUpdateQuestion = {"Game update available.\nDo you want to install it?",
                                               "Доступно обновление игры.\nХотите его установить?",
                                               "游戏更新可用。 你想安装它吗？"};
inline constexpr dll::Text3 kMessageTitle = {"Message from the developer",
                                             "Сообщение от разработчика", "开发商留言"};
inline constexpr dll::Text3 kDeleteMessage = {"Delete message", "Удалить сообщение", "删除此消息"};

// The switches' toasts, with the key that moves each back.
inline constexpr dll::Text3 kSoundOff = {"Sound off (M)", "Звук выключен (M)", "声音已关闭 (M)"};
inline constexpr dll::Text3 kSoundOn = {"Sound on (M)", "Звук включён (M)", "声音已开启 (M)"};
inline constexpr dll::Text3 kFullscreenOn = {"Full screen (F11)", "Полный экран (F11)",
                                             "全屏 (F11)"};
inline constexpr dll::Text3 kFullscreenOff = {"Window (F11)", "Окно (F11)", "窗口 (F11)"};

// Top-up.
inline constexpr dll::Text3 kBonusCaption = {"Accumulated bonuses", "Накопленные бонусы",
                                             "积累的奖金"};
inline constexpr dll::Text3 kRewardedCaption = {"Reward for viewing ads", "Просмотр рекламы",
                                                "观看广告的奖励"};
inline constexpr dll::Text3 kNotAvailable = {"Not available", "Недоступно", "无法使用"};
inline constexpr dll::Text3 kLoading = {"Loading", "Загрузка", "加载中"};
inline constexpr dll::Text3 kRewardReady = {"1000", "1000", "1000"};
// Opened from the table's "Insufficient funds!": straight back to a table.
inline constexpr dll::Text3 kBackToTable = {"Back to the table", "Вернуться за стол", "回到牌桌"};

// Leaving the table while his stake is in the bank. "Stay" comes first: Enter and Escape
// keep him at the table, as the harmless answer of every question does.
inline constexpr dll::Text3 kLeaveTitle = {"Leave the table?", "Уйти из-за стола?", "离开牌桌？"};
inline constexpr dll::Text3 kLeaveStake = {"Your {} in the bank will be lost.",
                                           "Ваши {} в банке будут потеряны.",
                                           "您在奖池中的 {} 将会失去。"};
inline constexpr dll::Text3 kStay = {"Stay", "Остаться", "留下"};
inline constexpr dll::Text3 kLeave = {"Leave", "Уйти", "离开"};

// F1: the keys, wherever he is.
inline constexpr dll::Text3 kKeysTitle = {"Keys", "Клавиши", "按键"};
inline constexpr dll::Text3 kKeysAtTable = {
    "Enter: the blue ✓ button (bet the amount shown, join a Kavra), OK in a message\n"
    "F: the red ✗ button (fold, sit out a Kavra)\n"
    "Up / Down: the next bet amount; PageUp / PageDown: five amounts; Home: the call; "
    "End: all in\n"
    "1, 2, 3: play your first, second or third card\n"
    "Escape: leave the table (it asks first while your coins are in the bank)\n"
    "M: sound off and on; F11: full screen; F1: this list",
    "Enter: синяя кнопка ✓ (ставка показанной суммы, вход в Kavra), OK в сообщении\n"
    "F: красная кнопка ✗ (пас, отказ от Kavra)\n"
    "Вверх / Вниз: следующая сумма ставки; PageUp / PageDown: пять сумм; Home: уравнять; "
    "End: всё\n"
    "1, 2, 3: сыграть первой, второй или третьей картой\n"
    "Escape: уйти из-за стола (спросит, пока ваши монеты в банке)\n"
    "M: звук выкл. и вкл.; F11: полный экран; F1: этот список",
    "Enter：蓝色 ✓ 按钮（下注所示金额，加入 Kavra），消息中的确定\n"
    "F：红色 ✗ 按钮（弃牌，不加入 Kavra）\n"
    "上 / 下：下一个下注金额；PageUp / PageDown：五个金额；Home：跟注；End：全押\n"
    "1、2、3：出第一、第二或第三张牌\n"
    "Escape：离开牌桌（您的硬币在奖池中时会先询问）\n"
    "M：声音开关；F11：全屏；F1：此列表"};
inline constexpr dll::Text3 kKeysInMenus = {
    "Up / Down: choose an entry; Enter: open it\n"
    "Escape or Backspace: back to the screen before\n"
    "Enter: OK in a message\n"
    "M: sound off and on; F11: full screen; F1: this list",
    "Вверх / Вниз: выбрать пункт; Enter: открыть его\n"
    "Escape или Backspace: назад, к предыдущему экрану\n"
    "Enter: OK в сообщении\n"
    "M: звук выкл. и вкл.; F11: полный экран; F1: этот список",
    "上 / 下：选择项目；Enter：打开\n"
    "Escape 或 Backspace：返回上一个屏幕\n"
    "Enter：消息中的确定\n"
    "M：声音开关；F11：全屏；F1：此列表"};

// Nine numbered paragraphs, each opening with eight spaces, then the desktop keys.
std::string rules_text(int lang);
// Three paragraphs and a numbered list of three items.
std::string feedback_annotation(int lang);

}  // namespace kavra::main::texts
