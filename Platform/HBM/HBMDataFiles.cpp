/*
 * Reads the HOME menu's data files from memory and writes a matching set to a disc folder. Both
 * directions share the signatures and sizes here, so a format change has to be made in reader and
 * writer together. The layout, text and configuration readers fill a local result and copy it out
 * only after the checks have passed, so a caller can put defaults in first and keep them on
 * failure. Numbers in the layout files are big-endian; text files are cut at their first zero byte
 * and split into lines.
 */
#include "Platform/HBM/HBMDataFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/Host/ByteOrder.h"

namespace Host {

const HomeMenuFile kHomeMenuLayouts[kHomeMenuLanguages] = {
    {"/homeBtn.arc", 432160},     {"/homeBtn_ENG.arc", 432160}, {"/homeBtn_GER.arc", 432160},
    {"/homeBtn_FRA.arc", 432160}, {"/homeBtn_SPA.arc", 432160}, {"/homeBtn_ITA.arc", 432160},
    {"/homeBtn_NED.arc", 432160},
};
const HomeMenuFile kHomeMenuSpeakerSounds = {"/SpeakerSe.arc", 59424};
const HomeMenuFile kHomeMenuMessages = {"/home.csv", 4528};
// The text in kConfig is 29 bytes long, leaving 6 of the 35 for padding.
const HomeMenuFile kHomeMenuConfig = {"/config.txt", 35};
const HomeMenuFile kHomeMenuButtonSounds = {"/HomeButtonSe.arc", 367542};

namespace {

constexpr char kLayoutMagic[4] = {'H', 'B', 'L', 'Y'};
constexpr char kSoundMagic[4] = {'H', 'B', 'S', 'E'};
constexpr char kMessageHeader[] = "HBMSG";
constexpr uint8_t kLayoutVersion = 1;
// Signature (4 bytes), version (1), language (1) and box count (2).
constexpr size_t kLayoutHeader = 8;
constexpr size_t kBoxBytes = 8;

// The message table, ISO 8859-1: one column per language, in the console's order.
const char* const kMessages =
    "HBMSG,JPN,ENG,GER,FRA,SPA,ITA,NED\n"
    "title,HOME Menu,HOME Menu,HOME-Men\xFC,Menu HOME,Men\xFA HOME,Menu HOME,HOME-menu\n"
    "close,Close,Close,Schlie\xDF" "en,Fermer,Cerrar,Chiudi,Sluiten\n"
    "menu,Wii Menu,Wii Menu,Wii-Men\xFC,Menu Wii,Men\xFA de Wii,Menu Wii,Wii-menu\n"
    "reset,Reset,Reset,Neu starten,R\xE9initialiser,Reiniciar,Riavvia,Resetten\n";

const char* const kConfig = "# HOME menu\ndim=160\ncursor=1\n";

// Negative values arrive as two's complement: -150 is 0xFF6A and is stored as FF 6A.
void PutBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// The text of a buffer up to its first zero byte.
std::string TextOf(const void* data, size_t size) {
    const char* text = static_cast<const char*>(data);
    // Cuts off the zero padding of the message file; without a zero byte the whole buffer is text.
    const void* end = std::memchr(text, 0, size);
    return std::string(text, end ? static_cast<const char*>(end) - text : size);
}

// Keeps empty fields and returns at least one, so the first field exists even for an empty line.
// "a,,b" gives three fields, and a text ending in the separator gives an empty last one.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t at = line.find(separator, from);
        fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return fields;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::vector<uint8_t> Padded(const char* text, uint32_t size, uint8_t fill) {
    std::vector<uint8_t> bytes(size, fill);
    // The text must not be longer than size; its terminating zero is not copied.
    std::memcpy(bytes.data(), text, std::strlen(text));
    return bytes;
}

}  // namespace

HomeMenuLayout DefaultHomeMenuLayout() {
    // Three boxes stacked under the title, the first (back to the game) on top.
    HomeMenuLayout layout;
    for (int i = 0; i < kHomeMenuChoices; ++i) {
        // The lower edges are at 40, -40 and -120; with a height of 56 this leaves 24 units
        // between boxes. From -150, a width of 300 is centred on 0.
        layout.boxes[i] = HomeMenuBox{-150, static_cast<int16_t>(40 - 80 * i), 300, 56};
    }
    return layout;
}

HomeMenuTexts DefaultHomeMenuTexts() {
    HomeMenuTexts texts;
    texts.title = "HOME Menu";
    texts.choices[0] = "Close";
    texts.choices[1] = "Wii Menu";
    texts.choices[2] = "Reset";
    return texts;
}

bool ReadHomeMenuLayout(const void* data, size_t size, HomeMenuLayout& out) {
    if (!data || size < kLayoutHeader) return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (std::memcmp(b, kLayoutMagic, 4) != 0 || b[4] != kLayoutVersion) return false;
    const uint16_t count = LoadBE16(b + 6);
    // Three boxes need 8 + 3 * 8 = 32 bytes. A longer buffer is accepted, since the files are
    // padded to far more; the language byte is not looked at.
    if (count != kHomeMenuChoices || size < kLayoutHeader + count * kBoxBytes) return false;
    HomeMenuLayout layout;
    for (int i = 0; i < kHomeMenuChoices; ++i) {
        const uint8_t* r = b + kLayoutHeader + i * kBoxBytes;
        HomeMenuBox box;
        box.x = static_cast<int16_t>(LoadBE16(r));
        box.y = static_cast<int16_t>(LoadBE16(r + 2));
        box.width = static_cast<int16_t>(LoadBE16(r + 4));
        box.height = static_cast<int16_t>(LoadBE16(r + 6));
        // One box without area rejects the whole layout, as no pointer could hit it.
        if (box.width <= 0 || box.height <= 0) return false;
        layout.boxes[i] = box;
    }
    out = layout;
    return true;
}

bool ReadHomeMenuTexts(const void* data, size_t size, int language, HomeMenuTexts& out) {
    if (!data || language < 0 || language >= kHomeMenuLanguages) return false;
    const std::vector<std::string> lines = Split(TextOf(data, size), '\n');
    if (lines.empty() || lines[0].compare(0, std::strlen(kMessageHeader), kMessageHeader) != 0) return false;
    HomeMenuTexts texts;
    const char* keys[] = {"title", "close", "menu", "reset"};
    // Same order as keys; the choice indexes must match the HBMSelectBtnNum values, because
    // HBMCalc casts the focus to that type.
    std::string* slots[] = {&texts.title, &texts.choices[0], &texts.choices[1], &texts.choices[2]};
    bool found[4] = {};
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = Split(lines[l], ',');
        for (int k = 0; k < 4; ++k) {
            // Field 0 is the key, so language n is in field n + 1: in the reset row, language 2
            // reads field 3, "Neu starten". A row too short for the language does not count as
            // found, unknown keys are skipped, and a repeated key overwrites the earlier text.
            if (fields[0] == keys[k] && fields.size() > static_cast<size_t>(language) + 1) {
                *slots[k] = fields[static_cast<size_t>(language) + 1];
                found[k] = true;
            }
        }
    }
    for (bool f : found) {
        if (!f) return false;
    }
    out = texts;
    return true;
}

bool ReadHomeMenuConfig(const void* data, size_t size, HomeMenuConfig& out) {
    if (!data) return false;
    HomeMenuConfig config;
    for (const std::string& line : Split(TextOf(data, size), '\n')) {
        // Also skips the empty lines made by the line feed padding.
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // At most three digits, so std::stoi cannot throw and the number stays within 999. Unknown
        // keys must pass this test too before they are ignored.
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const int number = std::stoi(value);
        // HBMDraw narrows dim to 8 bits; without the limit 300 would turn into 44.
        if (key == "dim") config.dim = number > 255 ? 255 : number;
        else if (key == "cursor") config.cursor = number != 0;
    }
    out = config;
    return true;
}

int ReadHomeMenuSoundKind(const void* data, size_t size) {
    if (!data || size < 8) return 0;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (std::memcmp(b, kSoundMagic, 4) != 0) return 0;
    return b[4] == 1 || b[4] == 2 ? b[4] : 0;
}

bool WriteHomeMenuData(const std::string& discDir, std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(discDir) / kHomeMenuDir;
    std::error_code ec;
    // With the error code this call reports file system errors instead of throwing; folders that
    // exist already are no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string();
        return false;
    }
    const HomeMenuLayout layout = DefaultHomeMenuLayout();
    for (int language = 0; language < kHomeMenuLanguages; ++language) {
        const HomeMenuFile& file = kHomeMenuLayouts[language];
        std::vector<uint8_t> bytes(file.size, 0);
        std::memcpy(bytes.data(), kLayoutMagic, 4);
        bytes[4] = kLayoutVersion;
        bytes[5] = static_cast<uint8_t>(language);
        PutBE16(&bytes[6], kHomeMenuChoices);
        for (int i = 0; i < kHomeMenuChoices; ++i) {
            uint8_t* r = &bytes[kLayoutHeader + i * kBoxBytes];
            PutBE16(r, static_cast<uint16_t>(layout.boxes[i].x));
            PutBE16(r + 2, static_cast<uint16_t>(layout.boxes[i].y));
            PutBE16(r + 4, static_cast<uint16_t>(layout.boxes[i].width));
            PutBE16(r + 6, static_cast<uint16_t>(layout.boxes[i].height));
        }
        // Skips the slash of the name, because a path beginning with one would replace dir when
        // joined. A failure stops here and leaves the files written so far.
        if (!WriteFile(dir / (file.name + 1), bytes, error)) return false;
    }
    const HomeMenuFile* sounds[] = {&kHomeMenuSpeakerSounds, &kHomeMenuButtonSounds};
    for (int kind = 1; kind <= 2; ++kind) {
        std::vector<uint8_t> bytes(sounds[kind - 1]->size, 0);
        std::memcpy(bytes.data(), kSoundMagic, 4);
        // This is the value ReadHomeMenuSoundKind answers; after it the file is zeros.
        bytes[4] = static_cast<uint8_t>(kind);
        if (!WriteFile(dir / (sounds[kind - 1]->name + 1), bytes, error)) return false;
    }
    // Text files are padded to their size: the messages with zero bytes, the
    // configuration with line feeds.
    if (!WriteFile(dir / (kHomeMenuMessages.name + 1), Padded(kMessages, kHomeMenuMessages.size, 0), error)) {
        return false;
    }
    return WriteFile(dir / (kHomeMenuConfig.name + 1), Padded(kConfig, kHomeMenuConfig.size, '\n'), error);
}

}  // namespace Host
