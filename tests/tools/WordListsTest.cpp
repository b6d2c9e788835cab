/*
 * Checks the word lists the game plays with, first as built files and then as the output of the
 * Python builder. The first three tests need the ten lists in the build's assets folder: one
 * decodes them directly, and two load them through DictionaryModel and ask for words as the game
 * would. The BuilderTest cases write small sources into a folder of their own, run
 * build_wordlist.py on them and decode the result with the same helper. Expected words are written
 * as the tiles spell them, in upper case and with only the accents that the language's letters
 * keep.
 */
#include "game/model/DictionaryModel.h"
#include "game/model/LetterCase.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

using game::DictionaryModel;
using game::LetterCase;

const std::string kBinaryDir = WORDGAME_BINARY_DIR;
const std::string kSourceDir = WORDGAME_SOURCE_DIR;

// Reads the file as raw bytes. A file that cannot be opened gives an empty result and no error, so
// callers check for the file or for the builder's exit code themselves.
platform::Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return platform::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Inflates with the bound the game's own model defines, then decodes the AMF3 value.
platform::Value decodeFile(const std::string& path)
{
    const platform::Bytes bytes = readBytes(path);
    return platform::decodeAmf3(platform::zlibInflate(bytes, DictionaryModel::kMaxInflatedBytes));
}

// Cuts at each line feed and keeps empty pieces: "A\nB\n" gives "A", "B" and an empty entry, and
// an empty text gives one empty entry. A line end left at the close of a built list therefore
// shows up as a word that is too short.
std::vector<std::string> splitLines(const std::string& s)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            return out;
        start = nl + 1;
    }
}

struct Language {
    const char* lang;
    std::vector<const char*> common;
};

// The spellings follow the tiles: Spanish ARBOL has no accent but NIÑO keeps its Ñ, and Portuguese
// CORAÇAO keeps the Ç but not the tilde. A word typed here with its everyday accents would not be
// found.
const Language kLanguages[] = {
    {"en", {"HOUSE", "WATER", "TABLE", "APPLE", "GREEN"}},
    {"de", {"HAUS", "WASSER", "TISCH", "APFEL", "GRÜN", "STRASSE"}},
    {"fr", {"MAISON", "EAU", "TABLE", "POMME", "VERT", "ECOLE"}},
    {"es", {"CASA", "AGUA", "MESA", "ARBOL", "NIÑO"}},
    {"it", {"CASA", "ACQUA", "TAVOLO", "MELA", "VERDE"}},
    {"pt", {"CASA", "AGUA", "MESA", "VERDE", "CORAÇAO"}},
    {"sv", {"HUS", "VATTEN", "BORD", "ÄPPLE", "GRÖN"}},
    {"nl", {"HUIS", "WATER", "TAFEL", "APPEL", "GROEN"}},
    {"nb", {"HUS", "VANN", "BORD", "EPLE", "GRØNN"}},
    {"ro", {"CASĂ", "APĂ", "MASĂ", "MĂR", "ȘCOALĂ", "ȚARĂ"}},
};

TEST(WordListsTest, EveryBuiltListDecodesAndIsClean)
{
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.lang);
        const std::string path = kBinaryDir + "/assets/" + l.lang + "_dict.bin";
        // Must come before decodeFile, which would otherwise be handed the empty bytes of a
        // missing file.
        ASSERT_TRUE(std::filesystem::exists(path));
        platform::Value root = decodeFile(path);
        ASSERT_TRUE(root.isObject());
        ASSERT_TRUE(root.get("WORDS").isString());
        ASSERT_TRUE(root.get("TUTORIAL_WORDS").isString());
        const auto words = splitLines(root.get("WORDS").asString());
        EXPECT_GT(words.size(), 50000u);
        // The set drops repeats, so a size below that of the list means duplicates. It also serves
        // the lookup of the tutorial words below.
        const std::set<std::string> distinct(words.begin(), words.end());
        EXPECT_EQ(distinct.size(), words.size()) << "duplicates";
        size_t bad = 0;
        for (const auto& w : words) {
            // three letters counted in characters, upper case, no line end left over
            if (LetterCase::codePointCount(w) < 3 || LetterCase::toUpper(w) != w || w.find('\r') != std::string::npos ||
                w.find_first_of(" -'.0123456789") != std::string::npos) {
                // Prints the first four bad entries at most, since a list has more than 50000
                // words and a general fault could hit them all. The count goes on, and the check
                // after the loop reports the total.
                if (++bad < 5)
                    ADD_FAILURE() << "entry '" << w << "'";
            }
        }
        EXPECT_EQ(bad, 0u);
        // An empty text would still give one entry here, so the minimum of five also catches a
        // list without tutorial words.
        const auto tutorial = splitLines(root.get("TUTORIAL_WORDS").asString());
        EXPECT_GE(tutorial.size(), 5u);
        for (const auto& w : tutorial)
            EXPECT_TRUE(distinct.count(w)) << "tutorial word " << w << " is no word of the main list";
    }
}

TEST(WordListsTest, TheGameFindsCommonWordsOfEachLanguage)
{
    // One model serves all the languages in turn, so this also covers changing from one list to
    // the next.
    DictionaryModel dictionary;
    dictionary.setBasePath(kBinaryDir);
    // no game data here, so no alphabets: only the words matter
    dictionary.setLogger([](const std::string&) {});
    std::vector<std::string> failures;
    // The handler writes into the local list by reference. Nothing may arrive there in any of the
    // ten loads, which the last check of the test confirms.
    dictionary.setFailureHandler([&](const std::string& key, const std::string&) { failures.push_back(key); });
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.lang);
        bool ready = false;
        // The callback has to run before loadData returns: nothing here waits or runs an event
        // loop, and ready is checked on the next line.
        dictionary.loadData(l.lang, [&] { ready = true; });
        ASSERT_TRUE(ready);
        for (const char* w : l.common)
            EXPECT_TRUE(dictionary.isWordExists(w)) << w;
        // A word of no language, so that a lookup that says yes to everything cannot pass.
        EXPECT_FALSE(dictionary.isWordExists("QXZQXZ"));
    }
    EXPECT_TRUE(failures.empty());
}

// What a player types, in each language: common words in several inflected forms (plurals,
// verb forms, feminine and comparative forms), as the tiles spell them; and entries no list may
// hold (names, abbreviations, made-up forms).
struct Forms {
    const char* lang;
    std::vector<const char*> accepted;
    std::vector<const char*> refused;
};

// Entries are compared as they stand, so a new one must be in upper case and in tile spelling:
// ETRE and CITTA without accents, GRÖSSER with Ö and a double S. A refused form has to be absent
// from that language only; CASAES is listed for both Spanish and Portuguese because each list is
// asked separately.
const Forms kForms[] = {
    {"en",
     {"HOUSE", "HOUSES", "WALK", "WALKS", "WALKED", "WALKING", "CHILD", "CHILDREN", "MOUSE", "MICE", "RUN", "RUNS",
      "RAN", "RUNNING", "BIG", "BIGGER", "BIGGEST", "HAPPY", "HAPPIER", "HAPPIEST", "TAKE", "TOOK", "TAKEN", "WRITE",
      "WROTE", "WRITTEN", "CITY", "CITIES", "BOX", "BOXES", "KNIFE", "KNIVES", "WOMAN", "WOMEN", "TOOTH", "TEETH",
      "SING", "SANG", "SUNG", "GOES", "WENT", "GONE",
      // both spellings
      "COLOR", "COLOUR", "COLOURS", "COLOURED", "HONOR", "HONOUR", "HONOURS", "CENTER", "CENTRE", "CENTRES",
      "THEATER", "THEATRE", "REALIZE", "REALISE", "REALISED", "ORGANISATION", "FAVOURITE", "NEIGHBOUR",
      "NEIGHBOURS", "TRAVELED", "TRAVELLED"},
     {"LONDON", "AMERICA", "NASA", "IBM", "WENTED", "TEETHS", "CHILDRENS", "QXZ"}},
    {"de",
     {"HAUS", "HÄUSER", "HAUSES", "KIND", "KINDER", "KINDERN", "GEHEN", "GEHE", "GEHST", "GEHT", "GING", "GINGEN",
      "GEGANGEN", "MACHEN", "MACHTE", "GEMACHT", "SCHÖN", "SCHÖNE", "SCHÖNER", "SCHÖNSTEN", "GROSS", "GROSSE",
      "GRÖSSER", "STRASSE", "STRASSEN", "FRAU", "FRAUEN", "BUCH", "BÜCHER", "SPIELEN", "SPIELT", "SPIELTE",
      "GESPIELT", "SPRECHEN", "SPRICHT", "SPRACH", "GESPROCHEN", "MUTTER", "MÜTTER", "APFEL", "ÄPFEL"},
     {"USA", "ABC", "GEHTEN", "HAUSERN", "GEGEHT", "QXZ"}},
    {"fr",
     {"MAISON", "MAISONS", "CHEVAL", "CHEVAUX", "MANGER", "MANGE", "MANGEONS", "MANGEAIT", "MANGES", "FINIR",
      "FINISSONS", "FINISSENT", "FINI", "ETRE", "SUIS", "EST", "SOMMES", "ETES", "SONT", "ETAIT", "AVOIR", "AVONS",
      "AVEZ", "ONT", "AVAIT", "BEAU", "BELLE", "BEAUX", "BELLES", "PETIT", "PETITE", "PETITS", "PETITES", "ALLER",
      "ALLONS", "ALLEZ", "VONT", "ALLAIT", "FAIRE", "FAIT", "FAISONS", "FONT", "ECOLE", "ECOLES", "JOURNAL",
      "JOURNAUX", "OEIL", "YEUX"},
     {"FRANCE", "SNCF", "MANGEIONS", "CHEVALS", "JOURNALS", "QXZ"}},
    {"es",
     {"CASA", "CASAS", "AMIGO", "AMIGOS", "AMIGA", "AMIGAS", "COMER", "COMO", "COMES", "COME", "COMEMOS", "COMEN",
      "COMIO", "COMIERON", "COMIDO", "COMIENDO", "HABLAR", "HABLO", "HABLAS", "HABLA", "HABLAMOS", "HABLAN",
      "HABLE", "HABLARA", "HABLANDO", "NIÑO", "NIÑOS", "NIÑA", "NIÑAS", "BUENO", "BUENA", "BUENOS", "BUENAS",
      "TENER", "TENGO", "TIENE", "TENEMOS", "TUVO", "SER", "SOY", "ERES", "SOMOS", "SON", "FUE", "ERA", "VOY",
      "VAS", "VAMOS", "FUIMOS", "ARBOL", "ARBOLES", "CIUDAD", "CIUDADES", "FELIZ", "FELICES", "LAPIZ", "LAPICES"},
     {"MADRID", "ONU", "COMEMOZ", "CASAES", "HABLAMOSS", "QXZ"}},
    {"it",
     {"CASA", "CASE", "AMICO", "AMICI", "AMICA", "AMICHE", "MANGIARE", "MANGIO", "MANGI", "MANGIA", "MANGIAMO",
      "MANGIANO", "MANGIATO", "MANGIAVO", "PARLARE", "PARLO", "PARLA", "PARLIAMO", "PARLATO", "BELLO", "BELLA",
      "BELLI", "BELLE", "RAGAZZO", "RAGAZZI", "RAGAZZA", "RAGAZZE", "ESSERE", "SONO", "SIAMO", "SIETE", "ERA",
      "ERANO", "STATO", "AVERE", "HAI", "ABBIAMO", "AVETE", "HANNO", "AVEVO", "ANDARE", "VADO", "VAI", "ANDIAMO",
      "ANDATO", "FARE", "FACCIO", "FACCIAMO", "FATTO", "LIBRO", "LIBRI", "CITTA", "UOMO", "UOMINI", "UOVO", "UOVA",
      // verb forms with a pronoun
      "MANGIARLO", "PORTAMI", "MANGIATOLO"},
     {"MILANO", "RAI", "MANGIAMMOZ", "LIBROS", "UOMOS", "TORTELLOS", "QXZ"}},
    {"pt",
     {"CASA", "CASAS", "AMIGO", "AMIGOS", "AMIGA", "AMIGAS", "COMER", "COMO", "COMES", "COME", "COMEMOS", "COMEM",
      "COMEU", "COMIDO", "FALAR", "FALO", "FALAS", "FALA", "FALAMOS", "FALAM", "FALOU", "FALANDO", "BONITO",
      "BONITA", "BONITOS", "BONITAS", "CORAÇAO", "CORAÇOES", "MAO", "MAOS", "PAO", "PAES", "CIDADE", "CIDADES",
      "TER", "TENHO", "TEM", "TEMOS", "TINHA", "SER", "SOU", "SOMOS", "SAO", "ERA", "FOI", "FAZER", "FAÇO", "FAZ",
      "FEZ", "FEITO", "LIVRO", "LIVROS"},
     {"LISBOA", "ONU", "FALAMOZ", "CASAES", "LIVROES", "QXZ"}},
    {"sv",
     {"HUS", "HUSET", "HUSEN", "BIL", "BILAR", "BILEN", "BILARNA", "FLICKA", "FLICKOR", "FLICKAN", "FLICKORNA",
      "POJKE", "POJKAR", "POJKEN", "SPRINGA", "SPRINGER", "SPRANG", "SPRUNGIT", "STOR", "STORA", "STÖRRE",
      "STÖRST", "VACKER", "VACKRA", "VACKRASTE", "GÅR", "GICK", "GÅTT", "ÄTA", "ÄTER", "ÄTIT", "BOK", "BÖCKER",
      "BOKEN", "TALA", "TALAR", "TALADE", "BARN", "BARNEN", "BARNET", "MAN", "MÄN"},
     {"STOCKHOLM", "SVT", "BILERNA", "FLICKARNA", "FLICKORER", "QXZ"}},
    {"nl",
     {"HUIS", "HUIZEN", "KIND", "KINDEREN", "LOPEN", "LOOP", "LOOPT", "LIEP", "LIEPEN", "GELOPEN", "MOOI", "MOOIE",
      "MOOIER", "MOOISTE", "WERKEN", "WERK", "WERKT", "WERKTE", "GEWERKT", "BOEK", "BOEKEN", "STAD", "STEDEN",
      "GROOT", "GROTE", "GROTER", "MAKEN", "MAAKT", "MAAKTE", "GEMAAKT", "SCHIP", "SCHEPEN", "ZIJN", "BEN", "WAS",
      "WAREN", "GEWEEST", "HEBBEN", "HEB", "HEEFT", "HAD", "HADDEN", "MEISJE", "MEISJES"},
     {"AMSTERDAM", "KLM", "HUISEN", "LOOPTEN", "GELOOPT", "QXZ"}},
    {"nb",
     {"HUS", "HUSET", "HUSENE", "BIL", "BILEN", "BILER", "BILENE", "JENTE", "JENTA", "JENTER", "JENTENE", "GUTT",
      "GUTTEN", "GUTTER", "GÅR", "GIKK", "GÅTT", "SPISE", "SPISER", "SPISTE", "SPIST", "STOR", "STORE", "STØRRE",
      "STØRST", "PEN", "PENE", "PENT", "BOK", "BOKA", "BOKEN", "BØKER", "SNAKKE", "SNAKKER", "SNAKKET", "BARN",
      "BARNET", "BARNA", "MANN", "MENN", "LØPE", "LØPER"},
     {"OSLO", "NRK", "BILORNA", "JENTORNA", "GIKKET", "QXZ"}},
    {"ro",
     {"CASĂ", "CASE", "CASA", "CASELE", "PRIETEN", "PRIETENI", "PRIETENUL", "PRIETENII", "MERGE", "MERG",
      "MERGEM", "MERGEȚI", "MERS", "FAC", "FACE", "FACEM", "FĂCUT", "FRUMOS", "FRUMOASĂ", "FRUMOȘI", "FRUMOASE",
      "COPIL", "COPII", "COPILUL", "COPIII", "ȘCOALĂ", "ȘCOLI", "ȘCOALA", "OAMENI", "OAMENII", "CARTE", "CĂRȚI",
      "CARTEA", "VORBESC", "VORBEȘTE", "VORBIM", "VORBIT", "MARE", "MARI", "ORAȘ", "ORAȘE", "ORAȘUL"},
     {"BUCUREȘTI", "ONU", "COPILURI", "COPIIURI", "PRIETENURI", "QXZ"}},
};

TEST(WordListsTest, EachListTakesTheFormsAPlayerTypes)
{
    DictionaryModel dictionary;
    dictionary.setBasePath(kBinaryDir);
    dictionary.setLogger([](const std::string&) {});
    for (const auto& l : kForms) {
        SCOPED_TRACE(l.lang);
        bool ready = false;
        dictionary.loadData(l.lang, [&] { ready = true; });
        ASSERT_TRUE(ready);
        // Words are collected before anything is reported, so one run shows the whole set of gaps
        // in a language instead of one failure per word.
        std::vector<std::string> missing, wrong;
        for (const char* w : l.accepted)
            if (!dictionary.isWordExists(w))
                missing.push_back(w);
        for (const char* w : l.refused)
            if (dictionary.isWordExists(w))
                wrong.push_back(w);
        EXPECT_TRUE(missing.empty()) << "refused: " << ::testing::PrintToString(missing);
        EXPECT_TRUE(wrong.empty()) << "accepted: " << ::testing::PrintToString(wrong);
    }
}

// Runs the builder on a small source written in the given encoding and returns the words.
class BuilderTest : public ::testing::Test {
protected:
    // Folder of the running test, made in SetUp and removed with everything in it in TearDown.
    // Sources and results of a build all go here.
    std::filesystem::path dir;

    void SetUp() override
    {
        // The process id and the test name keep the folders apart when tests run at the same time
        // in several processes.
        dir = std::filesystem::temp_directory_path() /
              ("wordlists_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the source as a plain list, runs the builder on it and returns the main words and the
    // tutorial words, both in the order of the file. Callers sort the main words when order does
    // not matter to them. The alphabets option is passed only when a text for it is given.
    std::pair<std::vector<std::string>, std::vector<std::string>> build(const std::string& lang, const std::string& source,
                                                                        const std::string& encoding,
                                                                        const std::string& alphabets = "",
                                                                        const std::string& tutorial = "{}")
    {
        const auto src = dir / "source.txt";
        // Binary mode keeps the bytes as the case wrote them, which matters for the Latin-1
        // sources. The stream is a temporary, so it is flushed and closed at the end of this
        // statement, before the builder reads the file.
        std::ofstream(src, std::ios::binary) << source;
        const auto tut = dir / "tutorial.json";
        std::ofstream(tut) << tutorial;
        std::string alphabetArg;
        if (!alphabets.empty()) {
            std::ofstream(dir / "ALPHABETS.json") << alphabets;
            alphabetArg = " --alphabets '" + (dir / "ALPHABETS.json").string() + "'";
        }
        const auto out = dir / "out.bin";
        // The single quotes keep a path with spaces in one piece, and the shell joins list:, the
        // encoding and the quoted path into one argument. Normal output is thrown away, while
        // error output still reaches the test log.
        const std::string cmd = "python3 '" + kSourceDir + "/tools/wordlists/build_wordlist.py' --lang " + lang +
                                " --out '" + out.string() + "' --tutorial '" + tut.string() + "' --source list:" +
                                encoding + ":'" + src.string() + "'" + alphabetArg + " > /dev/null";
        // EXPECT and not ASSERT, because a fatal check returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        platform::Value root = decodeFile(out.string());
        return {splitLines(root.get("WORDS").asString()), splitLines(root.get("TUTORIAL_WORDS").asString())};
    }

    // The builder run on files written in `dir` ("hunspell:auto:'<dir>/x'", ...): its words, sorted.
    std::vector<std::string> builtWords(const std::string& lang, const std::string& sources)
    {
        std::ofstream(dir / "tutorial.json") << "{}";
        const auto out = dir / "out.bin";
        // The sources go into the command as given, so the caller writes the --source options and
        // quotes the paths. That allows several sources in one run.
        const std::string cmd = "python3 '" + kSourceDir + "/tools/wordlists/build_wordlist.py' --lang " + lang +
                                " --out '" + out.string() + "' --tutorial '" + (dir / "tutorial.json").string() + "' " +
                                sources + " > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        auto words = splitLines(decodeFile(out.string()).get("WORDS").asString());
        // Sorts by bytes, and the expected lists of the callers must follow that order: letters
        // such as Æ or Ș take two bytes starting above every ASCII letter, so ÆRE comes after HUS.
        std::sort(words.begin(), words.end());
        return words;
    }
};

TEST_F(BuilderTest, KeepsOnlyWordsOfTheAlphabetInItsUpperCase)
{
    struct Case {
        const char* name;
        const char* lang;
        const char* encoding;
        std::string source;
        std::vector<std::string> expected;
    };
    // Words with capitals in the source are judged by language: "Cat" adds nothing to "cat" in
    // English, while "Haus" stays in German, where nouns have one. Words that meet after the
    // change to upper case are kept once, as "Haus" and "haus" become HAUS. "ås" is two characters
    // although it takes three bytes in UTF-8, so it goes. In the hex escapes the next character
    // must not be a hex digit, or it would become part of the escape.
    const Case cases[] = {
        {"english: names, abbreviations, possessives and short words go", "en", "utf-8",
         "cat\nCat\nNASA\ncat's\nox\nat\ndog\ndog\n\n  \nlong-term\nx2y\ncafé\r\n", {"CAFE", "CAT", "DOG"}},
        // three letters in characters: two-letter words of two-byte letters go, three stay
        {"swedish in Latin-1", "sv", "iso-8859-1", "\xe5s\n\xe5sa\n\xf6l\n\xf6len\nOla\n", {"ÅSA", "ÖLEN"}},
        {"german nouns stay, abbreviations go, sharp s is SS", "de", "utf-8",
         "Haus\nhaus\nABC\nCDs\nstraße\nÄpfel\nMcDonald\n", {"HAUS", "STRASSE", "ÄPFEL"}},
        {"romanian cedillas are the comma-below letters", "ro", "utf-8", "şcoală\nșcoală\nţară\nTimișoara\n",
         {"ȘCOALĂ", "ȚARĂ"}},
        {"norwegian letters are letters of their own", "nb", "iso-8859-1", "gr\xf8nn\nbl\xe5\n\xe6re\n", {"BLÅ", "GRØNN", "ÆRE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Later cases write over the files of the earlier ones in the same folder, so they have to
        // run one after another.
        auto [words, tutorial] = build(c.lang, c.source, c.encoding);
        std::vector<std::string> expected = c.expected;
        // Both sides are sorted, so the order in which the builder writes its words is not part of
        // this check.
        std::sort(expected.begin(), expected.end());
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, expected);
    }
}

TEST_F(BuilderTest, HunspellAffixesAreExpanded)
{
    // Flag A adds "uri" or "ul" at the end and flag N puts "ne" in front: tren/A gives TREN,
    // TRENURI and TRENUL, and bun/N gives BUN and NEBUN. The number in each header line is the
    // count of rules that follow it.
    std::ofstream(dir / "fx.aff") << "SET UTF-8\nSFX A Y 2\nSFX A 0 uri .\nSFX A 0 ul .\nPFX N Y 1\nPFX N 0 ne .\n";
    std::ofstream(dir / "fx.dic") << "3\ntren/A\nbun/N\nIon/A\n";
    // The path has no ending: the source is named by the part that the .aff and the .dic share.
    const auto words = builtWords("ro", "--source hunspell:utf-8:'" + (dir / "fx").string() + "'");
    // the name and its forms are dropped
    EXPECT_EQ(words, (std::vector<std::string>{"BUN", "NEBUN", "TREN", "TRENUL", "TRENURI"}));
}

TEST_F(BuilderTest, AffixRulesOfUnspellableFormsGoAndTheOthersStillApply)
{
    // Elisions (L'AMICO) can never be spelled: their rules are dropped before the expansion, the
    // rule counts rewritten, so the rules after them (and the kept one among them) still apply.
    std::ofstream(dir / "el.aff") << "SET UTF-8\nPFX T Y 3\nPFX T 0 l' [aeiou]\nPFX T 0 bis .\nPFX T 0 dell' [aeiou]\n"
                                     "SFX S Y 2\nSFX S o i o\nSFX S e i e\nPFX E Y 1\nPFX E 0 un' .\nPFX R Y 1\nPFX R 0 ri .\n";
    // Of the three T rules only "bis" survives, so the header count must go from 3 to 1. Flag S
    // turns a final o or e into i. Flag E has nothing but the elision "un'", which leaves "ora" as
    // it is, and R, the last group, shows that rules after a dropped one still work.
    std::ofstream(dir / "el.dic") << "4\namico/TS\nfunerale/S\nora/E\nfare/R\n";
    const auto words = builtWords("it", "--source hunspell:auto:'" + (dir / "el").string() + "'");
    // Prefix and suffix combine, since both groups are marked Y: amico gives AMICI, BISAMICO and
    // BISAMICI. The forms with l', dell' and un' must not appear in any spelling.
    EXPECT_EQ(words, (std::vector<std::string>{"AMICI", "AMICO", "BISAMICI", "BISAMICO", "FARE", "FUNERALE", "FUNERALI",
                                               "ORA", "RIFARE"}));
}

TEST_F(BuilderTest, EachSourceIsReadInTheEncodingItDeclares)
{
    // a hunspell dictionary says its encoding on the SET line of its .aff (here Latin-1, as the
    // Norwegian one is; the .aff may start with a byte-order mark, as the Brazilian one does)
    std::ofstream(dir / "l1.aff", std::ios::binary) << "\xef\xbb\xbfSET ISO8859-1\nSFX A Y 1\nSFX A 0 ne .\n";
    // The byte f8 is ø in Latin-1 and would not be valid UTF-8, so a wrong guess at the encoding
    // loses or spoils the word. The suffix "ne" on "grønn" gives three Ns in a row, GRØNNNE.
    std::ofstream(dir / "l1.dic", std::ios::binary) << "2\ngr\xf8nn/A\nbl\xe5\n";
    // a UTF-8 list may start with a byte-order mark
    std::ofstream(dir / "bom.txt", std::ios::binary) << "\xef\xbb\xbf\xc3\xa6re\nhus\n";
    // Two sources with different encodings go into one run, and their words end up in one list.
    const auto words = builtWords("nb", "--source hunspell:auto:'" + (dir / "l1").string() + "' --source list:utf-8:'" +
                                            (dir / "bom.txt").string() + "'");
    // HUS and ÆRE come from the second list. ÆRE is its first word, so a byte-order mark left in
    // place would have spoiled it.
    EXPECT_EQ(words, (std::vector<std::string>{"BLÅ", "GRØNN", "GRØNNNE", "HUS", "ÆRE"}));
}

TEST_F(BuilderTest, TheGameDataAlphabetDecidesTheLetters)
{
    // no Y in this alphabet; rows as the game data writes them
    const std::string alphabets = R"({"en": [["A", 8, 1, 1], ["C", 3, 3, 0], ["T", 9, 1, 0], ["E", 12, 1, 1]]})";
    // The letters are A, C, T and E: "cat", "act" and "tea" can be spelled, "eye" and "yet" need a
    // Y and go. The tutorial mixes lower and upper case on purpose, and both words are in the main
    // list.
    auto [words, tutorial] = build("en", "cat\nact\ntea\neye\nyet\n", "utf-8", alphabets, R"({"en": ["tea", "CAT"]})");
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"ACT", "CAT", "TEA"}));
    // Compared unsorted: tutorial words come out in upper case but keep the order in which they
    // were given, TEA before CAT.
    EXPECT_EQ(tutorial, (std::vector<std::string>{"TEA", "CAT"}));
}

} // namespace
