// Base64, MD5, the locale conversions, the folder listing, time conversion
// and the argument checks of the console exports.
#include "Blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vorn::test {
namespace {

// Each pair is checked in both directions. The last pair holds NUL and 0xff bytes; callWithText
// passes the size, so every byte is encoded. Empty input returns no block at all, not an empty
// string.
TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(callWithText(base64_encode, bytes), text) << text;
        EXPECT_EQ(callWithText(base64_decode, text), bytes) << text;
    }
    EXPECT_EQ(callWithText(base64_encode, ""), "<null>");
}

// Decoding keeps the bytes completed before the stop. "TW Fu" stops at the space with 12 bits
// read, which gives "M". "TWE=TWFu" stops at '=' after "Ma". Unpadded "TWF" still gives "Ma". A
// lone "T" or "=" gives the empty string; only empty input gives no block.
TEST(Base64, DecodingStopsAtTheFirstByteOutsideTheAlphabet) {
    const std::pair<std::string, std::string> cases[] = {
        {"TW Fu", "M"},          {"TWFu\nTWFu", "Man"}, {"TWE=TWFu", "Ma"},
        {"=", ""},               {"T", ""},             {"TWF", "Ma"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(callWithText(base64_decode, text), bytes) << text;
    EXPECT_EQ(callWithText(base64_decode, ""), "<null>");
}

TEST(Base64, LongInputsRoundTrip) {
    std::string bytes;
    // i*7 narrowed to char walks through every byte value. The encoded length is (20000+2)/3*4 =
    // 6667*4 = 26,668.
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7);
    std::string text = callWithText(base64_encode, bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(callWithText(base64_decode, text), bytes);
}

TEST(Md5, GivesTheReferenceDigests) {
    const std::pair<std::string, std::string> cases[] = {
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Empty input gives no block, not the digest of the empty string.
    for (const auto& [text, digest] : cases) EXPECT_EQ(callWithText(md5, text), digest) << text;
    EXPECT_EQ(callWithText(md5, ""), "<null>");
}

TEST(Md5, HashesEveryByteOfBinaryData) {
    // The digest covers the NUL and the byte after it, so it differs from the digest of "a".
    EXPECT_NE(callWithText(md5, std::string("a\0b", 3)), callWithText(md5, "a"));
}

// Sets the locale the conversions read for as long as it lives.
class LocaleEnvironment {
public:
    // Saves any current LC_ALL and overwrites it for the conversions under test.
    explicit LocaleEnvironment(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        setenv("LC_ALL", name, 1);
    }
    // Puts the saved value back, or removes LC_ALL if nothing was saved.
    ~LocaleEnvironment() {
        if (saved_.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

// In the C locale, anything outside ASCII becomes '?' in both directions. An invalid byte (0xff)
// and a sequence cut short at the end each become one '?'.
TEST(Encodings, AsciiLocaleReplacesWhatItCannotHold) {
    LocaleEnvironment locale("C");
    EXPECT_EQ(callWithText(utf8_to_ansi, "h\xc3\xa9llo"), "h?llo");
    EXPECT_EQ(callWithText(utf8_to_ansi, "bad \xff byte"), "bad ? byte");
    EXPECT_EQ(callWithText(ansi_to_utf8, "caf\xe9"), "caf?");
    EXPECT_EQ(callWithText(utf8_to_ansi, "cut \xe4\xb8"), "cut ?");
}

// Under UTF-8 both conversions return the text unchanged. The text of over 10,000 bytes checks
// that long inputs come through whole.
TEST(Encodings, Utf8LocaleKeepsTheText) {
    LocaleEnvironment locale("C.UTF-8");
    std::string text = "\xe4\xb8\xad\xe6\x96\x87 text";
    EXPECT_EQ(callWithText(utf8_to_ansi, text), text);
    EXPECT_EQ(callWithText(ansi_to_utf8, text), text);
    std::string longText;
    while (longText.size() < 10000) longText += text;
    EXPECT_EQ(callWithText(ansi_to_utf8, longText), longText);
}

// Unlike base64 and md5, these conversions still return one empty string for a null block, an
// integer slot or empty text.
TEST(Encodings, MissingArgumentsGiveTheEmptyString) {
    for (auto function : {utf8_to_ansi, ansi_to_utf8}) {
        Block result(function(nullptr));
        ASSERT_TRUE(result);
        EXPECT_EQ(stringAt(result.get(), 0), "");
        Block number = makeBlock({5LL});
        Block fromNumber(function(number.get()));
        ASSERT_TRUE(fromNumber);
        EXPECT_EQ(stringAt(fromNumber.get(), 0), "");
        EXPECT_EQ(callWithText(function, ""), "");
    }
}

TEST(DirFiles, ListsFilesAndFolders) {
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent runs apart.
    fs::path folder = fs::temp_directory_path() / ("vorn-dir-test-" + std::to_string(getpid()));
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "ten.txt") << "0123456789";
    std::string longName(200, 'n');
    std::ofstream(folder / longName) << "x";

    Block arguments = makeBlock(folder.string());
    Block result(dir_files(arguments.get()));
    ASSERT_TRUE(result);
    // Exactly three slots: only the three entries created above are listed.
    ASSERT_EQ(result->capacity, 3);
    int seen = 0;
    for (int i = 0; i < 3; ++i) {
        std::string entry = stringAt(result.get(), i);
        // Each entry starts with "path|size|" and ends with a kind field. Only the prefix and the
        // last two fields are checked, and the fields between are not.
        if (entry.rfind(folder.string() + "/ten.txt|10|", 0) == 0) {
            EXPECT_EQ(entry.substr(entry.size() - 8), "|32|file") << entry;
            seen |= 1;
        } else if (entry.rfind(folder.string() + "/sub|", 0) == 0) {
            EXPECT_EQ(entry.substr(entry.size() - 7), "|16|dir") << entry;
            seen |= 2;
        } else if (entry.rfind(folder.string() + "/" + longName + "|1|", 0) == 0) {
            seen |= 4;
        }
    }
    // seen gets one bit per expected entry, so 7 means all three appeared.
    EXPECT_EQ(seen, 7);
    fs::remove_all(folder);
    // The same arguments now name a missing folder and give no block.
    EXPECT_EQ(Block(dir_files(arguments.get())), nullptr); // no longer there
}

TEST(ConvertTime, GivesTheTextAndTheFields) {
    const char* oldZone = std::getenv("TZ");
    std::string saved = oldZone ? oldZone : "";
    // With TZ set to UTC, the local fields equal the UTC ones; the old TZ is restored at the end.
    setenv("TZ", "UTC", 1);
    tzset();
    // 365 days plus 3 h 4 min 5 s is 31,547,045 seconds. 1970 has 365 days, so this is 03:04:05 on
    // 1 January 1971.
    Block arguments = makeBlock({86400LL * 365 + 3 * 3600 + 4 * 60 + 5});
    Block result(convert_time(arguments.get()));
    ASSERT_TRUE(result);
    // The text comes first, then year, month (from 1), day, hour, minute and second as INT slots.
    ASSERT_EQ(result->capacity, 7);
    EXPECT_EQ(stringAt(result.get(), 0), "Fri Jan  1 03:04:05 1971");
    const long long fields[] = {1971, 1, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(intAt(result.get(), i + 1), fields[i]) << i;
    for (const std::vector<Slot>& bad :
         {std::vector<Slot>{-1LL}, {32535216000LL}, {std::string("0")}, {0LL, 0LL}, {}}) {
        Block wrong = makeBlock(bad);
        EXPECT_EQ(Block(convert_time(wrong.get())), nullptr);
    }
    if (oldZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Console, ArgumentChecks) {
    Block three = makeBlock({1LL, 2LL, 3LL});
    // Three arguments are refused with no block.
    EXPECT_EQ(Block(set_console_pos(three.get())), nullptr);
    Block textRow = makeBlock({1LL, std::string("x")}); // row -1: the cursor stays, the answer is 1
    Block answer(set_console_pos(textRow.get()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(intAt(answer.get(), 0), 1);

    // get_key_state needs a non-empty string. For "A" this test expects state 0.
    EXPECT_EQ(Block(get_key_state(nullptr)), nullptr);
    Block empty = makeBlock("");
    EXPECT_EQ(Block(get_key_state(empty.get())), nullptr);
    Block key = makeBlock("A");
    Block state(get_key_state(key.get()));
    ASSERT_TRUE(state);
    EXPECT_EQ(intAt(state.get(), 0), 0);
}

} // namespace
} // namespace vorn::test
