// The texts of the settings menu, the user-interface screen and the game-process screen,
// each in English, Russian and Chinese.
#pragma once

#include "dll/table_texts.h"

namespace kavra::main::texts {

// The three strings are positional: English, Russian, Chinese, the same order as the language
// numbers 0, 1 and 2 that UiSettings::choose_language takes. Swapping two of them still compiles
// and shows the wrong language. Being inline constexpr, these texts can be included by several
// source files without duplicate definitions.
inline constexpr dll::Text3 kSettingsTitle = {"Settings", "Настройки", "设置"};
inline constexpr dll::Text3 kUiEntry = {"User interface", "Пользовательский интерфейс", "用户界面"};
inline constexpr dll::Text3 kGameEntry = {"Game process", "Игровой процесс", "游戏过程"};
// Only the Russian title matches the wording of kUiEntry; the English and Chinese ones differ, so
// the menu entry and the screen title cannot share one constant.
inline constexpr dll::Text3 kUiTitle = {"UI settings", "Пользовательский интерфейс",
                                        "用户界面设置"};
inline constexpr dll::Text3 kGameTitleSettings = {"Gameplay settings",
                                                  "Настройки игрового процесса", "游戏性设置"};
inline constexpr dll::Text3 kBlindCaption = {"Blind betting", "Ставки вслепую", "盲目下注"};
inline constexpr dll::Text3 kPlayersCaption = {"Number of players", "Количество игроков",
                                               "玩家数量"};
// The caption names the setting alone. Its value is either a step of kMinBetLadder or the
// automatic choice, worded by kAutomatic.
inline constexpr dll::Text3 kMinBetCaption = {"Minimum bet size", "Размер минимальной ставки",
                                              "最小投注额"};
// The Russian text is the English word.
inline constexpr dll::Text3 kAutomatic = {"maximum", "maximum", "最大可能值"};
inline constexpr dll::Text3 kError = {"Error", "Ошибка", "错误"};
// This and kYes answer a question such as kFundsTooLow, so such a text must end in something a
// plain yes or no settles.
inline constexpr dll::Text3 kNo = {"No", "Нет", "不"};
inline constexpr dll::Text3 kYes = {"Yes", "Да", "是的"};

// Adjacent literals join into one string, and only the commas part the languages. A lost comma
// would run two languages together, and a lost space before a closing quote would join two words.
// The straight quotes in the Russian text need escaping; the curly ones in the Chinese do not.
inline constexpr dll::Text3 kNoLink = {
    "The app didn't get a link to the image - maybe you just aborted its selection. If this is "
    "not the case, then please note that you can select an image only through the Recent, "
    "Pictures or Downloads folders.",
    "Приложение не получило ссылку на изображение - возможно вы просто отменили выбор. Если же "
    "это не так, то учтите, что выбрать изображение можно только через папки \"Недавние\", "
    "\"Картинки\" или \"Загрузки\".",
    "该应用程序未收到图像链接 - 您可能刚刚中止了它的选择。 "
    "如果不是这种情况，请注意您只能通过“最近”、“图片”或“下载”文件夹选择图像。"};
// The desktop picks through the desktop's file chooser or a dropped file: no phone folders.
inline constexpr dll::Text3 kNoLinkDesktop = {
    "The game did not get a picture - perhaps the choice was cancelled. Choose a PNG or JPEG "
    "file in the file chooser, or drop one on the window while this screen is open.",
    "Игра не получила картинку - возможно, выбор был отменён. Выберите файл PNG или JPEG в "
    "окне выбора файлов или перетащите его на окно игры, пока открыт этот экран.",
    "游戏没有收到图片 - 可能选择已被取消。请在文件选择器中选择 PNG 或 JPEG 文件，"
    "或在此屏幕打开时将文件拖到游戏窗口上。"};
// The limit is written out in each language, so a change of the permitted size means editing all
// three strings.
inline constexpr dll::Text3 kTooLarge = {
    "The selected file is larger than the 4 MB limit. Please compress the image in any graphic "
    "editor or choose another file of acceptable size.",
    "Размер выбранного файла превышает допустимое значение, равное 4 МБ. Сожмите изображение в "
    "любом графическом редакторе или выберете другой файл приемлемого размера.",
    "所选文件大于 4 MB 限制。 请在任何图形编辑器中压缩图像或选择另一个可接受大小的文件。"};
// A picked file that the game cannot show: not a PNG or JPEG, or of huge dimensions.
inline constexpr dll::Text3 kNotAPicture = {
    "The selected file is not a picture the game can show. Please choose a PNG or JPEG image "
    "of ordinary dimensions.",
    "Выбранный файл не является изображением, которое игра может показать. Выберите картинку "
    "PNG или JPEG обычных размеров.",
    "所选文件不是游戏可以显示的图片。 请选择普通尺寸的 PNG 或 JPEG 图像。"};
// This refusal and kAdultFound are kept apart so that the player learns what to avoid in the next
// picture.
inline constexpr dll::Text3 kTextFound = {
    "Readable text found in avatar image. Please choose another picture where there is no "
    "visible text, phone and car numbers.",
    "В изображении аватара найден читаемый текст. Выберите другую картинку, где нет видимого "
    "текста, телефонных и автомобильных номеров.",
    "在头像图像中找到可读文本。 请选择另一张没有可见文字、电话和车号的图片。"};
inline constexpr dll::Text3 kAdultFound = {
    "Obscene or spicy content was found in the avatar image. Please choose another picture.",
    "В изображении аватара найден непристойный или пикантный контент. Пожалуйста, выберите "
    "другую картинку.",
    "头像图片中发现淫秽或辛辣内容。 请选择另一张图片。"};
// Asked when "+" meets a balance that is not more than ten times the next step: going from 100 to
// 500 needs more than 5000, so exactly 5000 brings this question. A yes means the automatic
// minimum bet, held in GameSettings as step -1, not a one-time raise.
inline constexpr dll::Text3 kFundsTooLow = {
    "Your funds are not enough to increase the minimum bet. Do you want the maximum possible "
    "value of the minimum bet to always be automatically set when starting the game?",
    "Ваших средств недостаточно для увеличения минимальной ставки. Хотите, чтобы при запуске "
    "игры всегда автоматически устанавливалось максимально возможное значение минимальной "
    "ставки?",
    "您的资金不足以增加最低投注额。 您是否希望在开始游戏时始终自动设置最小赌注的最大可能值？"};

// The in-engine photo list of the desktop.
inline constexpr dll::Text3 kChoosePicture = {"Choose a picture", "Выберите картинку", "选择图片"};
// Kept separate from kNo because it abandons a choice instead of answering a question, and the
// wording differs in every language.
inline constexpr dll::Text3 kPickCancel = {"Cancel", "Отмена", "取消"};
inline constexpr dll::Text3 kNoPictures = {"No pictures in this folder",
                                           "В этой папке нет картинок", "此文件夹中没有图片"};

}  // namespace kavra::main::texts
