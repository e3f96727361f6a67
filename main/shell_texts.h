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

// Update prompt and the message from the developer.
inline constexpr dll::Text3 kUpdateQuestion = {"Game update available.\nDo you want to install it?",
                                               "Доступно обновление игры.\nХотите его установить?",
                                               "游戏更新可用。 你想安装它吗？"};
inline constexpr dll::Text3 kMessageTitle = {"Message from the developer",
                                             "Сообщение от разработчика", "开发商留言"};
inline constexpr dll::Text3 kDeleteMessage = {"Delete message", "Удалить сообщение", "删除此消息"};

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
