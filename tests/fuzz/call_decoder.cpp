/*
 * Decodes fuzz bytes into screens, numbers, command texts, arguments, rectangles and host answers,
 * by reading a choice and then the bytes that choice needs. ByteSource yields 0 once an input is
 * used up, so case 0 and the first table entries decide how a short input ends. The screen must be
 * decoded before anything else, because sides, edges and many numbers are drawn relative to it.
 * The order of the reads is the input format: moving, adding or dropping one changes what saved
 * inputs decode to.
 */
#include "call_decoder.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace fuzzing {
namespace {

constexpr ScreenSize kScreens[] = {
    {64, 48},  {0, 0},     {0, 7},    {7, 0},     {1, 1},   {1, 9},   {9, 1},
    {2, 2},    {3, 5},     {5, 3},    {6, 6},     {7, 11},  {16, 16}, {33, 17},
    {101, 37}, {640, 480}, {4096, 2}, {4096, 24}, {2, 300}, {5, 5},
};

constexpr int32_t kEdges[] = {
    0,         1,          -1,       2,       -2,          3,           5,
    10,        100,        255,      256,     359,         360,         361,
    -359,      -360,       -361,     719,     720,         32767,       32768,
    65535,     65536,      65537,    -65536,  42949672,    42949673,    -42949673,
    1 << 30,   -(1 << 30), INT_MAX,  INT_MIN, INT_MAX - 1, INT_MIN + 1, 1073741824 + 7,
    715827882, -715827883, 99999999, 1000000, 4096,
};

// Pick counts the closing NUL as a table entry, so it draws from 17 characters and a file name can
// contain a NUL.
constexpr char kFileNameCharacters[] = "abcdefgh.0123-_/";

// Takes one byte for tables of up to 256 entries, and yields the first entry once the input is
// used up. The result refers into the table, so a local table must outlive its use.
template <typename T, size_t N>
const T& Pick(ByteSource& in, const T (&table)[N]) {
    return table[in.Below(N)];
}

int32_t NearScreen(ByteSource& in, const ScreenSize& screen) {
    const int32_t w = screen.width;
    const int32_t h = screen.height;
    // The byte divided by 16 truncates towards zero, which shifts the base by -8 to 7. On a 64 x
    // 48 screen, base 2 * w with byte 32 gives 128 + 2 = 130.
    const int32_t bases[] = {w, h, w - 1, h - 1, w + 1, h + 1, -w, -h, 2 * w, w / 2};
    return Pick(in, bases) + static_cast<int8_t>(in.Byte()) / 16;
}

std::string Number(ByteSource& in, const ScreenSize& screen) {
    return std::to_string(DecodeInt(in, screen));
}

std::string FileName(ByteSource& in) {
    std::string name(in.Below(13), 'a');
    for (char& c : name) c = Pick(in, kFileNameCharacters);
    return name;
}

// Gives 1 to 3000 digits, all nines unless the first flag asks for a byte per digit, which also
// allows leading zeros. A used-up input gives "9".
std::string HugeNumber(ByteSource& in) {
    std::string number(in.Below(3000) + 1, '9');
    if (in.Flag()) {
        for (char& c : number) c = static_cast<char>('0' + in.Below(10));
    }
    if (in.Flag()) number.insert(number.begin(), '-');
    return number;
}

// One value of a command: usually a number, sometimes a file name or an odd spelling.
std::string Value(ByteSource& in, const ScreenSize& screen) {
    static const char* const kOddSpellings[] = {"", "-", "--5", "+5", " 5", "007", "-0", "5-"};
    // Choices 0 to 4 share the default, so five of eight values are plain numbers.
    switch (in.Below(8)) {
        case 5:
            return FileName(in);
        case 6:
            return Pick(in, kOddSpellings);
        case 7:
            return HugeNumber(in);
        default:
            return Number(in, screen);
    }
}

char Letter(ByteSource& in, std::string_view letters) {
    const uint8_t choice = in.Byte();
    // Sixteen of the 256 choices give an arbitrary byte instead of a listed letter. The test for
    // empty letters also keeps the modulo below from dividing by zero.
    if (choice >= 240 || letters.empty()) return static_cast<char>(in.Byte());
    return letters[choice % letters.size()];
}

char Separator(ByteSource& in) {
    static const char kSeparators[] = {'|', ',', ' ', ';'};
    const uint8_t choice = in.Byte();
    // 224 is a multiple of 4, so the four separators are equally likely; the remaining 32 choices
    // give an arbitrary byte.
    return choice < 224 ? kSeparators[choice % 4] : static_cast<char>(in.Byte());
}

std::string WellFormed(ByteSource& in, std::string_view letters, const ScreenSize& screen) {
    // Braces evaluate left to right, so the letter's bytes are always read before the separator's.
    std::string text{Letter(in, letters), Separator(in)};
    const uint32_t values = in.Below(10);
    for (uint32_t i = 0; i < values; ++i) {
        // One separator in eight becomes an arbitrary byte, which may be a NUL that shortens the
        // command in UpToFirstNul.
        if (i > 0) text += in.Below(8) == 0 ? static_cast<char>(in.Byte()) : ',';
        text += Value(in, screen);
    }
    return text;
}

std::string AnyBytes(ByteSource& in) {
    // When the input ends before the drawn length, the rest stays NUL and UpToFirstNul cuts it
    // off.
    std::string text(in.Below(8192), '\0');
    for (char& c : text) c = static_cast<char>(in.Byte());
    return text;
}

// Repeats one short unit up to 2000 times, so a few input bytes make a long command: "1234567,"
// gives up to 16002 bytes with the letter and bar. An empty file name gives a run of commas.
std::string VeryLong(ByteSource& in, std::string_view letters) {
    std::string text{Letter(in, letters), '|'};
    const uint32_t repeats = in.Below(2000) + 1;
    std::string unit = in.Flag() ? std::string("1234567") : FileName(in);
    unit.push_back(',');
    for (uint32_t i = 0; i < repeats; ++i) text += unit;
    return text;
}

std::string UpToFirstNul(std::string text) {
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Never returns a negative side, which DecodePicture relies on for its pixel limit. The + 1 inside
// Below lets the side reach screenSide itself.
int32_t PictureSide(ByteSource& in, int32_t screenSide) {
    switch (in.Below(8)) {
        case 0:
            return 1 + static_cast<int32_t>(in.Below(32));
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return screenSide + 1 + static_cast<int32_t>(in.Below(16));
        case 4:
            return screenSide;
        case 5:
            return static_cast<int32_t>(in.Below(static_cast<uint32_t>(screenSide) + 1));
        case 6:
            return 1 + static_cast<int32_t>(in.Below(4));
        default:
            return static_cast<int32_t>(in.Below(301));
    }
}

// Sprite sides at the ends of the range, and heights that give rings whose storage needs 2^31
// bytes or more (the first wraps a 32-bit size to 8 bytes on a 64 x 48 screen). Other sides of
// many millions of pixels, which no engine reports, would only make the plug-in fill and scan
// a ring of gigabytes for every input.
constexpr int32_t kExtremeSides[] = {INT_MAX, INT_MIN,    INT_MAX - 1,    INT_MIN + 1,
                                     1 << 30, -(1 << 30), 65535,          65536,
                                     65537,   100000,     357913942 - 48, 178956971};

// Unlike PictureSide, this also gives negative and extreme sides. The default is about twice the
// screen: 128 to 135 for a side of 64.
int32_t SpriteSide(ByteSource& in, int32_t screenSide) {
    switch (in.Below(8)) {
        case 0:
            return 1 + static_cast<int32_t>(in.Below(32));
        case 1:
            return 0;
        case 2:
            return -1 - static_cast<int32_t>(in.Below(1000));
        case 3:
            return screenSide + 1 + static_cast<int32_t>(in.Below(32));
        case 4:
            return 1;
        case 5:
            return Pick(in, kExtremeSides);
        case 6:
            return static_cast<int32_t>(in.Below(static_cast<uint32_t>(screenSide) + 1));
        default:
            return 2 * screenSide + static_cast<int32_t>(in.Below(8));
    }
}

int32_t SpriteCells(ByteSource& in, const ScreenSize& screen) {
    switch (in.Below(6)) {
        case 0:
            return 1 + static_cast<int32_t>(in.Below(8));
        case 1:
            return 0;
        case 2:
            return -1 - static_cast<int32_t>(in.Below(1000));
        case 3:
            return 1;
        case 4:
            return DecodeInt(in, screen);
        default:
            return 1 + static_cast<int32_t>(in.Below(400));
    }
}

SpriteAnswer DecodeSprite(ByteSource& in, const ScreenSize& screen) {
    SpriteAnswer sprite;
    sprite.width = SpriteSide(in, screen.width);
    sprite.height = SpriteSide(in, screen.height);
    sprite.cells = SpriteCells(in, screen);
    return sprite;
}

PictureAnswer DecodePicture(ByteSource& in, const ScreenSize& screen) {
    constexpr int64_t kMaxPixels = 4 << 20;
    PictureAnswer picture;
    // A picture that fails to load still gets its size, first pixel and seed decoded, so the reads
    // that follow don't depend on this choice.
    picture.loads = in.Below(8) != 7;
    picture.width = PictureSide(in, screen.width);
    picture.height = PictureSide(in, screen.height);
    // The product needs 64 bits. Exceeding the limit implies a positive width, so the division
    // never meets 0. For example, 5000 x 1000 is cut to 5000 x 838, since 4194304 / 5000 rounds
    // down to 838.
    if (int64_t{picture.width} * picture.height > kMaxPixels) {
        picture.height = static_cast<int32_t>(kMaxPixels / picture.width);
    }
    picture.firstPixel = in.Below(3) == 0 ? 0 : in.Bits32() & 0xFFFFFF;
    picture.seed = in.Bits32();
    return picture;
}

}  // namespace

ScreenSize DecodeScreen(ByteSource& in) {
    // The four choices past the end of the table lead to a free size.
    const uint32_t choice = in.Below(std::size(kScreens) + 4);
    if (choice < std::size(kScreens)) return kScreens[choice];
    const auto width = static_cast<int32_t>(in.Below(4097));
    // Widths above 1024 get heights of at most 8 and others at most 64, which bounds a free screen
    // to 65536 pixels.
    return {width, static_cast<int32_t>(in.Below(width > 1024 ? 9 : 65))};
}

// Choices 2 and 3 both give any 32-bit value, so that case has double weight. A used-up input
// gives 0.
int32_t DecodeInt(ByteSource& in, const ScreenSize& screen) {
    switch (in.Below(8)) {
        case 0:
            return static_cast<int8_t>(in.Byte());
        case 1:
            return Pick(in, kEdges);
        case 2:
        case 3:
            return static_cast<int32_t>(in.Bits32());
        case 4:
            return NearScreen(in, screen);
        case 5:
            return static_cast<int32_t>(in.Below(10));
        case 6:
            return static_cast<int32_t>(in.Below(401));
        default:
            return in.Bits16();
    }
}

std::string DecodeCommand(ByteSource& in, std::string_view letters, const ScreenSize& screen) {
    switch (in.Below(8)) {
        case 5:
            return UpToFirstNul(AnyBytes(in));
        case 6:
            return VeryLong(in, letters);
        case 7:
            return in.Flag() ? std::string{} : std::string{Letter(in, letters)};
        default:
            return UpToFirstNul(WellFormed(in, letters, screen));
    }
}

std::optional<std::string> DecodeArgument(ByteSource& in, const ScreenSize& screen) {
    switch (in.Below(4)) {
        case 0:
            return std::nullopt;
        case 1:
            return std::string{};
        case 2:
            // The extra byte puts trailing garbage after the value; when it is 0, the cut removes
            // it and the value stands alone.
            return UpToFirstNul(Value(in, screen) + static_cast<char>(in.Byte()));
        default:
            return UpToFirstNul(AnyBytes(in));
    }
}

DrawRect DecodeRect(ByteSource& in, const ScreenSize& screen) {
    // Each edge is decoded independently, half of the time by DecodeInt, so left may exceed right
    // and edges may lie far off the screen.
    const auto field = [&](int32_t natural, int32_t side) {
        switch (in.Below(4)) {
            case 0:
                return natural;
            case 1:
                return static_cast<int32_t>(in.Below(static_cast<uint32_t>(side) + 1));
            default:
                return DecodeInt(in, screen);
        }
    };
    DrawRect rect;
    rect.left = field(0, screen.width);
    rect.top = field(0, screen.height);
    rect.right = field(screen.width, screen.width);
    rect.bottom = field(screen.height, screen.height);
    return rect;
}

void DecodeHostAnswers(ByteSource& in, GuardedHost& host) {
    // Reads the size already stored in the host, so DecodeHostScreen must have run before.
    const ScreenSize screen{host.screenWidth, host.screenHeight};
    host.sprites.resize(in.Below(5));
    for (SpriteAnswer& sprite : host.sprites) sprite = DecodeSprite(in, screen);
    host.pictures.resize(in.Below(5));
    for (PictureAnswer& picture : host.pictures) picture = DecodePicture(in, screen);
}

void DecodeHostScreen(ByteSource& in, GuardedHost& host) {
    const ScreenSize screen = DecodeScreen(in);
    host.screenWidth = screen.width;
    host.screenHeight = screen.height;
    // Only the height shrinks. With a limit of 10000 pixels, 640 x 480 would become 640 x 15.
    if (int64_t{screen.width} * screen.height > host.maxScreenPixels) {
        host.screenHeight = static_cast<int32_t>(host.maxScreenPixels / screen.width);
    }
}

ScreenSize HostScreen(const GuardedHost& host) {
    return {host.screenWidth, host.screenHeight};
}

HostChange DecodeHostChange(ByteSource& in, GuardedHost& host) {
    switch (in.Below(3)) {
        case 0:
            DecodeHostAnswers(in, host);
            return {false, std::nullopt};
        case 1:
            host.touching = in.Flag() ? guarded::Touching::Start : guarded::Touching::End;
            return {false, std::nullopt};
        default:
            DecodeHostScreen(in, host);
            // The argument is decoded against the new size, as the screen was stored just before.
            // The sprites and pictures keep the answers made for the old one.
            return {true, DecodeArgument(in, HostScreen(host))};
    }
}

void DecodeHost(ByteSource& in, GuardedHost& host) {
    DecodeHostScreen(in, host);
    host.touching = in.Flag() ? guarded::Touching::Start : guarded::Touching::End;
    DecodeHostAnswers(in, host);
}

}  // namespace fuzzing
