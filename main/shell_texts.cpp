// The long texts of the shell: the rules of the game and the note above the feedback box.
#include "main/shell_texts.h"

#include <array>
#include <string_view>

namespace kavra::main::texts {

using dll::tr;

namespace {

using Paragraphs = std::array<std::string_view, 9>;

// Every paragraph of the rules opens with eight spaces and its number; the desktop keys
// follow as a last line, since a desktop player has no other place to learn them. "@"
// stands for the name the table gives an ace turned up as trump.
constexpr std::array<Paragraphs, 3> kRules = {{
    {
        "The game is played with a deck of 27 cards: three suits, from six to ace. Two to six "
        "players sit at the table. Before every hand each player pays a small entry fee into "
        "the bank; the fees and all later bets go to the winner of the hand.",
        "Every player gets three cards, and one more card is turned up as the trump. When the "
        "trump card is an ace, it is \"@\": the six of the trump suit becomes the "
        "highest card of the hand.",
        "The bidding for the right to lead is opened by the player to the left of the previous "
        "winner, or by a random player when there is none. On his turn a player may fold and "
        "leave the hand, equal the bet and give up the lead, or raise the bet.",
        "The bidding goes round clockwise until all bets are equal. A bet made without looking "
        "at one's cards counts double.",
        "A player who runs short of money loses the right to lead. If he wins, he receives only "
        "the part of the bank proportional to his stake, and the rest goes back to the other "
        "players by their shares.",
        "The winner of the bidding leads any card. The others must answer in the suit led, even "
        "with a lower card; without that suit they must play a trump, and without a trump any "
        "card.",
        "The highest card takes the round, and its player leads the next round.",
        "Whoever takes two rounds wins the whole bank. When three rounds have gone by without a "
        "winner, the hand is replayed as a Kavra, and the bank is carried over to it.",
        "To join a Kavra, a player who had folded pays the amount of the bank, and a player who "
        "played to the end without taking a round pays half of it.",
    },
    {
        "Игра идёт колодой из 27 карт: три масти, от шестёрки до туза. За столом от двух до "
        "шести игроков. Перед каждой раздачей каждый игрок вносит в банк небольшой взнос; "
        "взносы и все последующие ставки достаются победителю раздачи.",
        "Каждый игрок получает три карты, ещё одна карта открывается как козырь. Если козырем "
        "выпал туз, наступает \"@\": шестёрка козырной масти становится старшей "
        "картой раздачи.",
        "Торги за право первого хода открывает игрок слева от прошлого победителя, а если его "
        "нет, то случайный игрок. В свой ход игрок может сбросить карты и выйти из раздачи, "
        "уравнять ставку и отказаться от первого хода или повысить ставку.",
        "Торги идут по часовой стрелке, пока все ставки не сравняются. Ставка, сделанная не "
        "глядя в свои карты, считается двойной.",
        "Игрок, которому не хватило денег, теряет право первого хода. Если он выигрывает, то "
        "получает только часть банка, соразмерную его ставке, а остальное возвращается другим "
        "игрокам по их долям.",
        "Победитель торгов ходит любой картой. Остальные обязаны ответить в масть, даже младшей "
        "картой; без этой масти нужно бить козырем, а без козыря класть любую карту.",
        "Старшая карта берёт раунд, и её игрок ходит первым в следующем раунде.",
        "Кто взял два раунда, забирает весь банк. Если за три раунда победителя нет, раздача "
        "переигрывается как Kavra, а банк переходит в неё.",
        "Чтобы войти в Kavra, игрок, сбросивший карты, платит сумму банка, а игрок, доигравший "
        "до конца и не взявший ни одного раунда, платит половину банка.",
    },
    {
        "游戏使用一副27张的牌：三种花色，从六到A。桌上有二至六名玩家。每局开始前，每位玩家向"
        "奖池支付少量入场费；入场费和之后的所有下注都归该局的赢家。",
        "每位玩家得到三张牌，另翻开一张牌作为王牌。如果翻开的王牌是A，就是“@”："
        "王牌花色的六成为本局最大的牌。",
        "争夺先出牌权的叫注由上一局赢家左边的玩家开始，没有赢家时由随机玩家开始。轮到自己时，"
        "玩家可以弃牌退出本局，跟注并放弃先出牌权，或者加注。",
        "叫注按顺时针方向进行，直到所有下注相等。不看自己的牌而下的注按双倍计算。",
        "钱不够的玩家失去先出牌权。如果他获胜，只能得到与他的下注成比例的那部分奖池，其余部分"
        "按份额退还给其他玩家。",
        "叫注的赢家可以出任意一张牌。其他玩家必须跟出同一花色，即使是较小的牌；没有该花色时"
        "必须出王牌，没有王牌时可以出任意一张牌。",
        "最大的牌赢得本轮，出这张牌的玩家在下一轮先出牌。",
        "赢得两轮的玩家拿走整个奖池。如果三轮之后没有赢家，本局作为Kavra重打，奖池保留到"
        "Kavra中。",
        "加入Kavra的价格：弃过牌的玩家支付奖池的金额，打到最后但一轮也没有赢的玩家支付奖池的"
        "一半。",
    },
}};

// One line per language, in the same order as kRules and kAnnotation (English, Russian, Chinese),
// because one clamped index serves all three tables. The keys are written out by hand here and
// again in the key lists of shell_texts.h, so a changed key has to be changed in both places and
// in each language.
constexpr std::array<std::string_view, 3> kDesktopKeys = {
    "On a computer: Escape goes back, Enter bets, F folds, the up and down arrows move the bet "
    "slider, 1, 2 and 3 play a card, F11 or Alt+Enter switches full screen, M switches the "
    "sound, F1 lists the keys.",
    "На компьютере: Escape - назад, Enter - ставка, F - сбросить карты, стрелки вверх и вниз "
    "двигают ползунок ставки, 1, 2 и 3 - ход картой, F11 или Alt+Enter - полный экран, M - "
    "звук, F1 - список клавиш.",
    "在电脑上：Escape 返回，Enter 下注，F 弃牌，上下方向键移动下注滑块，1、2、3 出牌，F11 或 "
    "Alt+Enter 切换全屏，M 开关声音，F1 列出按键。",
};

// Six entries per language: three paragraphs, then the three list items that the third paragraph's
// closing colon leads into. The items carry their numbers in the text itself, unlike the
// paragraphs of kRules, which are numbered while the text is built. feedback_annotation tells the
// two kinds apart by position alone, so a paragraph added or moved here also needs its test on the
// index changed. An entry left out of one language would still compile, as an empty string at the
// end, and show as an empty last line.
constexpr std::array<std::array<std::string_view, 6>, 3> kAnnotation = {{
    {
        "Ideas for making the game better are always welcome. Please note that this channel "
        "works one way only: the developer reads every message but cannot answer here. If you "
        "want a real conversation, write by e-mail.",
        "Wishes to change the rules are welcome too, although it is impossible to please "
        "everyone.",
        "The game is large, and errors in it are possible. If you see the game behave "
        "incorrectly, describe it in the white field below and press the arrow button at the "
        "top right. Please tell:",
        "1. the circumstances in which the error happened;",
        "2. your settings (the number of players, the minimum bet and the like);",
        "3. if the game stopped with an error message, its text and its number.",
    },
    {
        "Идеи, как сделать игру лучше, всегда приветствуются. Учтите, что этот канал работает в "
        "одну сторону: разработчик читает каждое сообщение, но ответить здесь не может. Для "
        "настоящей переписки пишите по электронной почте.",
        "Пожелания изменить правила тоже приветствуются, хотя угодить всем невозможно.",
        "Игра большая, и в ней возможны ошибки. Если игра ведёт себя неправильно, опишите это в "
        "белом поле внизу и нажмите кнопку со стрелкой справа вверху. Пожалуйста, укажите:",
        "1. при каких обстоятельствах возникла ошибка;",
        "2. ваши настройки (количество игроков, минимальную ставку и тому подобное);",
        "3. если игра остановилась с сообщением об ошибке, его текст и номер.",
    },
    {
        "欢迎提出改进游戏的想法。请注意，这个渠道是单向的：开发者会阅读每一条留言，但无法在这里"
        "回复。如果想真正交流，请发送电子邮件。",
        "也欢迎提出修改规则的愿望，尽管不可能让每个人都满意。",
        "游戏很大，可能存在错误。如果发现游戏行为不正确，请在下面的白色区域中描述，然后按右上角"
        "的箭头按钮。请说明：",
        "1. 错误发生时的情况；",
        "2. 您的设置（玩家人数、最低下注等）；",
        "3. 如果游戏因错误信息而停止，请写出其文本和编号。",
    },
}};

// The first-line indent is made of plain spaces inside the text, shared by the rules and the
// feedback note.
constexpr std::string_view kIndent = "        ";

// Makes a language number fit to index the tables above. A number outside 0..2 becomes 0, English,
// and not the nearest valid one: both -1 and 3 give 0. A fourth language needs this bound raised
// as well as a new row in each table, or its number would still show English.
int clamp_lang(int lang) {
  return lang >= 0 && lang <= 2 ? lang : 0;
}

}  // namespace

// Builds the whole text anew on each call, as one string with line breaks between the paragraphs,
// so a change of language shows only in a string built after it.
std::string rules_text(int lang) {
  std::string out;
  // Counts the paragraphs across the loop; raised before it is printed, it gives 1 to 9. The table
  // holds no numbers, so reordering paragraphs renumbers them by itself.
  int n = 0;
  for (std::string_view p : kRules[clamp_lang(lang)]) {
    // The table's views are read-only, so the placeholder is replaced in a copy.
    std::string paragraph(p);
    // Only the first "@" of a paragraph is replaced; in each language the second paragraph has the
    // single one. It is one byte in UTF-8 and never part of a longer character, so replacing one
    // byte is right in the Russian and Chinese texts too. The quotation marks around it stay, and
    // the name ends up between them. Taking the name from the table's own texts keeps the rules in
    // step with what the table shows.
    if (auto at = paragraph.find('@'); at != std::string::npos)
      paragraph.replace(at, 1, tr(dll::kSixOnStage, lang));
    out += kIndent;
    out += std::to_string(++n) + ". ";
    out += paragraph;
    // Each paragraph ends its line, the ninth too, which puts the keys that follow on a line of
    // their own.
    out += "\n";
  }
  // Stands outside the numbering: no indent, no number and no line break after it.
  out += kDesktopKeys[clamp_lang(lang)];
  return out;
}

// Joins the six entries of one language into one string; only the position of an entry decides its
// indent and whether a line break follows.
std::string feedback_annotation(int lang) {
  std::string out;
  const auto& a = kAnnotation[clamp_lang(lang)];
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Entries 0 to 2 are the paragraphs and get the indent; entries 3 to 5, the numbered items,
    // start at the margin.
    if (i < 3) out += kIndent;
    out += a[i];
    // Breaks go between entries only, five for six entries, so the text does not end in an empty
    // line.
    if (i + 1 < a.size()) out += "\n";
  }
  return out;
}

}  // namespace kavra::main::texts
