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
inline constexpr dll::Text3 kTellDeveloperQuestion = {
    "Do you want to tell the developer\nwhat needs to be done\nto make the game more interesting?",
    "Хотите рассказать разработчику\nчто необходимо переделать,\nчтобы игра стала интереснее?",
    "你想告诉开发者需要做什么才能让游戏更有趣吗？"};
inline constexpr dll::Text3 kOk = {"OK", "Да", "是的"};
inline constexpr dll::Text3 kCancel = {"Cancel", "Нет", "不"};

// Help menu, rules and feedback.
inline constexpr dll::Text3 kHelpTitle = {"Help menu", "Меню помощи", "帮助菜单"};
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

// Nine numbered paragraphs, each opening with eight spaces, then the desktop keys.
std::string rules_text(int lang);
// Three paragraphs and a numbered list of three items.
std::string feedback_annotation(int lang);

}  // namespace kavra::main::texts
