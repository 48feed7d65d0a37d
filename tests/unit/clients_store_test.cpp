/*
 * Follows client records from a name through an ordered store and its JSON file to the window
 * title. An update reads the file, hands the store to a change function and writes when that
 * function returns true. A file that cannot be read as a map is put aside under a free name when a
 * new one takes its place. Records from elsewhere may hold odd types, so the reading of single
 * values and the titles are tested against them too. The file tests each work in a temporary
 * folder of their own.
 */
#include "Main/Files/clients_store.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>
#include <vector>

#include "Main/ExternalFile/file_io.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;
using Json = nlohmann::ordered_json;

class ClientsStoreLocale : public DecimalCommaLocale {};

// ---------------------------------------------------------------------------------------------
// Names and folders

TEST(ClientsStoreNames, RuleKeepsTheFolderInsideItsParent)
{
    // Dots are special only as the whole name . or .., so ... and . . are ordinary folder names.
    // Blanks at the ends are kept as part of the name.
    for (const char* name : {"Anna", "anna ", " Anna", "a.b", "...", ". .", "Żaneta Kowalska",
                             "Varnolo", "~"})
        EXPECT_TRUE(client_name_allowed(name)) << '"' << name << '"';
    // The length of 4 carries the NUL into the last name. Read as a C string it would end after ..
    // and point to the parent folder, so a name with a NUL has to be refused as a whole. The
    // backslash is refused along with the slash.
    for (std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("a/b"), std::string_view("/"), std::string_view("../x"),
          std::string_view("a\\b"), std::string_view("..\\"), std::string_view("..\0x", 4)})
        EXPECT_FALSE(client_name_allowed(name)) << '"' << name << '"';
}

TEST(ClientsStoreNames, FolderOnlyForAllowedNames)
{
    EXPECT_EQ(client_folder("/tmp/varnolo-1", "Anna"), "/tmp/varnolo-1/Anna");
    EXPECT_EQ(client_folder("/tmp/varnolo-1/", " Anna "), "/tmp/varnolo-1/ Anna ");
    for (const char* name : {"", ".", "..", "../Anna", "a\\..\\b"})
        EXPECT_FALSE(client_folder("/tmp/varnolo-1", name).has_value()) << name;
    EXPECT_EQ(clients_store_path("/home/ala"),
              "/home/ala/.local/varnolo/dat/saved_dictionary_clients.pk0");
}

// ---------------------------------------------------------------------------------------------
// Order and file

Json record(const std::string& name, double kcal)
{
    return {{"name", name}, {"age", "30"}, {"sex", "Kobieta"}, {"kcal", kcal}};
}

TEST(ClientsStoreOrder, NewGoesLastStoredKeepsItsPlaceRemovedClosesTheGap)
{
    ClientsStore store;
    EXPECT_TRUE(store.set("Anna", record("Anna", 1800)));
    EXPECT_TRUE(store.set("Bartek", record("Bartek", 2500)));
    // Case and blanks make another client.
    EXPECT_TRUE(store.set("anna", record("anna", 1700)));
    EXPECT_TRUE(store.set("Anna ", record("Anna ", 1600)));
    EXPECT_EQ(store.names(), (Names{"Anna", "Bartek", "anna", "Anna "}));

    // Replaced whole, in place.
    EXPECT_TRUE(store.set("Bartek", Json{{"name", "Bartek"}, {"tluszcz", "25"}}));
    EXPECT_EQ(store.names(), (Names{"Anna", "Bartek", "anna", "Anna "}));
    // The age, sex and kcal of the earlier record are gone: set() does not merge. An ordered_json
    // object compares its keys in order, so equality here covers their sequence too.
    EXPECT_EQ(*store.find("Bartek"), (Json{{"name", "Bartek"}, {"tluszcz", "25"}}));

    EXPECT_TRUE(store.remove("Anna"));
    EXPECT_FALSE(store.remove("Anna"));
    EXPECT_EQ(store.names(), (Names{"Bartek", "anna", "Anna "}));
    // Removing and setting again differs from setting over an existing client: Anna was first and
    // now goes to the end.
    EXPECT_TRUE(store.set("Anna", record("Anna", 1800)));
    EXPECT_EQ(store.names(), (Names{"Bartek", "anna", "Anna ", "Anna"}));
    EXPECT_EQ(store.find("Cezary"), nullptr);
}

TEST(ClientsStoreOrder, RefusesRecordsThatAreNotMapsAndKeepsOddValues)
{
    ClientsStore store;
    EXPECT_TRUE(store.set("Anna", record("Anna", 1800)));
    // A refused record must leave the store as it was: Anna keeps her old record and Cezary gets
    // no entry, which the checks at the end confirm.
    EXPECT_FALSE(store.set("Anna", Json::array()));
    EXPECT_FALSE(store.set("Cezary", "text"));
    // A record read from elsewhere, with a numeric age, can be saved again as it is.
    EXPECT_TRUE(store.set("Bartek", Json{{"age", 30}, {"kcal", "1800"}}));
    EXPECT_EQ(store.names(), (Names{"Anna", "Bartek"}));
    EXPECT_EQ(*store.find("Anna"), record("Anna", 1800));
    EXPECT_EQ(store.find("Bartek")->at("age"), 30);
}

using ClientsStoreFile = ClientsStoreLocale;

TEST_F(ClientsStoreFile, WriteAndReadBackKeepOrderAndValues)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    // A missing file gives no store, not an empty one; update_clients_store is what starts from
    // empty.
    EXPECT_FALSE(read_clients_store(path).has_value());

    ClientsStore store;
    Json anna = {{"name", "Żaneta"}, {"age", "30"},       {"increase", "170.5"},
                 {"mass", "62"},      {"sex", "Kobieta"}, {"activity", "1.4 - 2 treningi w tygodniu"},
                 {"target", "Redukcja masy"}, {"type_body", "Mezomorfik"}, {"kcal", 2345.6}};
    ASSERT_TRUE(store.set("Żaneta", anna));
    ASSERT_TRUE(store.set("Bartek", Json{{"name", "Bartek"}, {"kcal", 1600.0}, {"bialko", "20"}}));
    ASSERT_TRUE(store.set("Adam", Json{{"name", "Adam"}}));
    ASSERT_TRUE(write_clients_store(path, store));

    auto back = read_clients_store(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->names(), (Names{"Żaneta", "Bartek", "Adam"}));
    EXPECT_EQ(*back->find("Żaneta"), anna);
    EXPECT_EQ(back->find("Bartek")->at("kcal").get<double>(), 1600.0);
    // The file is one map in the same order, numbers with a point in any locale.
    EXPECT_EQ(Json::parse(file_io::read_file(path).value()), store.content());
    // A write that followed a decimal comma would put 2345,6 into the file, which is not a JSON
    // number.
    EXPECT_NE(file_io::read_file(path).value().find("2345.6"), std::string::npos);
}

TEST_F(ClientsStoreFile, FailedWriteLeavesTheOldFile)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    ClientsStore store;
    ASSERT_TRUE(store.set("Anna", record("Anna", 1800)));
    ASSERT_TRUE(write_clients_store(path, store));
    const std::string before = file_io::read_file(path).value();

    ClientsStore bad = store;
    // The byte 0xff cannot occur in UTF-8. set() takes the name all the same, so the failure shows
    // up in the write, which must return false and leave the file that is already there as it was.
    ASSERT_TRUE(bad.set("Ann\xff", Json{{"name", "x"}}));
    EXPECT_FALSE(write_clients_store(path, bad));
    EXPECT_EQ(file_io::read_file(path).value(), before);
    EXPECT_FALSE(write_clients_store(home / "no such folder/saved_dictionary_clients.pk0", store));
}

TEST_F(ClientsStoreFile, UpdateKeepsAnUnreadableFileAsideAndNeverLosesIt)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    auto add = [](const char* name) {
        return [name](ClientsStore& store) { return store.set(name, record(name, 2000)); };
    };

    // A missing store starts empty; a change that declines writes nothing.
    EXPECT_EQ(update_clients_store(path, [](ClientsStore&) { return false; }), StoreUpdate::Unchanged);
    EXPECT_FALSE(file_io::is_regular_file(path));
    EXPECT_EQ(update_clients_store(path, add("Anna")), StoreUpdate::Written);
    EXPECT_EQ(read_clients_store(path)->names(), Names{"Anna"});

    // Unreadable files in a row are all kept, under their own names; a map followed by
    // a NUL byte and more is unreadable too, so nothing after the NUL is lost.
    const std::string with_nul = "{\"Anna\": {}}\0{\"Ewa\": {}}"s;
    for (const std::string& broken : {"{not json"s, "[1, 2]"s, with_nul}) {
        ASSERT_TRUE(file_io::write_file_atomically(path, broken));
        // The change works on an empty store, since the file could not be read. In with_nul a
        // reader that stopped at the NUL would find Anna, remove her and write; Unchanged and the
        // same bytes show that this does not happen.
        EXPECT_EQ(update_clients_store(path, [](ClientsStore& s) { return s.remove("Anna"); }),
                  StoreUpdate::Unchanged);
        EXPECT_EQ(file_io::read_file(path).value(), broken);
        // Now there is something to write, so the broken content goes to a side file and the path
        // gets a store with Bartek alone.
        EXPECT_EQ(update_clients_store(path, add("Bartek")), StoreUpdate::Written);
        EXPECT_EQ(read_clients_store(path)->names(), Names{"Bartek"});
    }
    // The first free name is taken: .unreadable, then -2, then -3, in the order of the loop, so an
    // earlier copy is not overwritten.
    EXPECT_EQ(file_io::read_file(path + ".unreadable").value(), "{not json");
    EXPECT_EQ(file_io::read_file(path + ".unreadable-2").value(), "[1, 2]");
    EXPECT_EQ(file_io::read_file(path + ".unreadable-3").value(), with_nul);
    EXPECT_EQ(update_clients_store(home / "missing/saved_dictionary_clients.pk0", add("C")),
              StoreUpdate::Failed);
}

struct FileCase {
    const char* name;
    // A std::string with its own length, because one case holds a NUL in the middle; a C string
    // would end there and leave a readable map.
    std::string content;
    bool readable;
};

class ClientsStoreRead : public ClientsStoreLocale,
                         public ::testing::WithParamInterface<FileCase> {};

TEST_P(ClientsStoreRead, ReadsAMapWhateverItsRecordsHold)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    ASSERT_TRUE(file_io::write_file_atomically(path, GetParam().content));
    EXPECT_EQ(read_clients_store(path).has_value(), GetParam().readable);
    // Reading never rewrites the file.
    EXPECT_EQ(file_io::read_file(path).value(), GetParam().content);
}

// The content must be a single JSON map in UTF-8 with nothing but blanks after it; what type a
// record has is left to its readers. The nesting limit counts from the top: map, record and 8
// lists make 10 levels and are read, an 11th is not. In the last case 0xc3 announces a two-byte
// character, but 0x28 is no continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Files, ClientsStoreRead,
    ::testing::Values(
        FileCase{"empty map", "{}", true},
        FileCase{"record lacking keys", R"({"Adam": {"name": "Adam"}, "Ewa": {}})", true},
        FileCase{"whole number kcal", R"({"Adam": {"name": "Adam", "kcal": 2000}})", true},
        FileCase{"other keys kept", R"({"Adam": {"name": "Adam", "note": 5}})", true},
        // Listed like any other; making a folder of it is refused elsewhere.
        FileCase{"name breaking the rule", R"({"../x": {"name": "../x"}})", true},
        FileCase{"name unlike the key", R"({"Adam": {"name": "Ewa"}})", true},
        FileCase{"empty file", "", false},
        FileCase{"not JSON", "Adam;30;Kobieta", false},
        FileCase{"trailing text", R"({"Adam": {}} x)", false},
        FileCase{"blanks after the map", "{\"Adam\": {}} \t\r\n", true},
        FileCase{"NUL after the map", "{\"Adam\": {}}\0{\"Ewa\": {}}"s, false},
        FileCase{"cut short", R"({"Adam": {"name": "Ad)", false},
        FileCase{"top level a list", R"([{"name": "Adam"}])", false},
        FileCase{"top level a text", R"("Adam")", false},
        // Odd records are read as they stand; their readers take what they can.
        FileCase{"record not a map", R"({"Adam": "Adam"})", true},
        FileCase{"kcal as text", R"({"Adam": {"kcal": "2000"}})", true},
        // The serialiser reads no number beyond the range of double.
        FileCase{"kcal overflowing", R"({"Adam": {"kcal": 1e400}})", false},
        FileCase{"age as number", R"({"Adam": {"age": 30}})", true},
        FileCase{"share as null", R"({"Adam": {"bialko": null}})", true},
        FileCase{"8 levels inside a record", R"({"Adam": {"x": [[[[[[[[]]]]]]]]}})", true},
        FileCase{"9 levels inside a record", R"({"Adam": {"x": [[[[[[[[[]]]]]]]]]}})", false},
        FileCase{"not UTF-8", "{\"Ad\xc3\x28m\": {}}", false}),
    [](const auto& info) {
        // googletest takes letters, digits and underscores in these names, so "not UTF-8" becomes
        // not_UTF_8. Two cases must not end up with the same name after this. The cast is needed
        // because isalnum has undefined behaviour for negative values other than EOF, and a plain
        // char may be negative.
        std::string name;
        for (char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A store from elsewhere: each record is read for itself, every client whose
// record is a map is listed, and a write gives back what was not understood.
TEST_F(ClientsStoreFile, OddRecordsHideNoClientAndSurviveAWrite)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    const Json odd = Json::parse(R"({"Adam": {"name": "Adam", "age": 30, "kcal": "1800.5"},
        "Lista": [1, 2], "Ewa": {"name": "Ewa", "kcal": 2000.0, "bialko": null, "extra": {"a": [1]}},
        "Nic": null})");
    // Written past the store, because set() would refuse the list and the null.
    ASSERT_TRUE(file_io::write_file_atomically(path, odd.dump()));
    auto store = read_clients_store(path);
    ASSERT_TRUE(store.has_value());
    // Lista and Nic are held by the store but neither listed nor found; they matter again when the
    // file is written.
    EXPECT_EQ(store->names(), (Names{"Adam", "Ewa"}));
    EXPECT_EQ(store->find("Lista"), nullptr);
    EXPECT_EQ(store->find("Nic"), nullptr);
    ASSERT_NE(store->find("Adam"), nullptr);
    EXPECT_EQ(client_number(*store->find("Adam"), "kcal"), 1800.5);
    EXPECT_EQ(client_number(*store->find("Adam"), "age"), 30.0);
    EXPECT_EQ(client_number_text(*store->find("Adam"), "age"), "30");
    EXPECT_EQ(client_number(*store->find("Ewa"), "bialko"), std::nullopt);
    EXPECT_EQ(client_number_text(*store->find("Ewa"), "bialko"), std::nullopt);

    EXPECT_EQ(update_clients_store(path, [](ClientsStore& s) { return s.set("Bartek", record("Bartek", 1700)); }),
              StoreUpdate::Written);
    Json expected = odd;
    expected["Bartek"] = record("Bartek", 1700);
    // Comparing ordered_json checks the places too: Lista and Nic stay where they were, with
    // Bartek after them.
    EXPECT_EQ(Json::parse(file_io::read_file(path).value()), expected);
    EXPECT_FALSE(file_io::is_regular_file(path + ".unreadable"));
}

// Values that read as numbers: a finite number or a text of one; nothing else.
TEST_F(ClientsStoreFile, ClientNumbersAreFiniteNumbersOrNumericTexts)
{
    Json r = Json::parse(R"({"a": 2000, "b": 1600.5, "c": "62.5", "d": "62,5", "e": "b.d",
        "f": true, "g": [1], "i": "1e400", "j": -0.5})");
    r["h"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(client_number(r, "a"), 2000.0);
    EXPECT_EQ(client_number(r, "b"), 1600.5);
    EXPECT_EQ(client_number(r, "c"), 62.5);
    // 62,5 is no number here, since the stored form has a point; the comma has to be turned before
    // saving. As 1e400 is a text in this record, the parser lets it through and client_number
    // refuses it for its range.
    for (const char* key : {"d", "e", "f", "g", "h", "i", "missing"})
        EXPECT_EQ(client_number(r, key), std::nullopt) << key;
    // A minus sign is accepted here, unlike in read_client_number, which refuses -5.
    EXPECT_EQ(client_number(r, "j"), -0.5);
    EXPECT_EQ(client_number_text(r, "a"), "2000");
    EXPECT_EQ(client_number_text(r, "b"), "1600.5");
    EXPECT_EQ(client_number_text(r, "d"), "62,5");  // a text is shown as stored
    for (const char* key : {"f", "g", "h", "missing"})
        EXPECT_EQ(client_number_text(r, key), std::nullopt) << key;
    EXPECT_EQ(client_number(Json("x"), "a"), std::nullopt);
}

// A store nested far deeper than any record needs is unreadable as a whole,
// and a change keeps it aside instead of rewriting it.
TEST_F(ClientsStoreFile, DeeplyNestedStoreIsUnreadableAndKept)
{
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    // The brackets are balanced and the text is valid JSON, so depth is the sole reason to refuse
    // it: 100000 levels against the 8 allowed inside a record.
    const std::string deep = R"({"Adam": {"name": "Adam", "x": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}";
    ASSERT_TRUE(file_io::write_file_atomically(path, deep));
    EXPECT_FALSE(read_clients_store(path).has_value());
    EXPECT_EQ(update_clients_store(path, [](ClientsStore& s) { return s.set("Ewa", record("Ewa", 1500)); }),
              StoreUpdate::Written);
    EXPECT_EQ(file_io::read_file(path + ".unreadable").value(), deep);
    EXPECT_EQ(read_clients_store(path)->names(), Names{"Ewa"});
}

// ---------------------------------------------------------------------------------------------
// Window titles

dictionary::Section program_section(dictionary::TableFunction table)
{
    // Dereferences the found section at once, so the language passed in must have a program
    // section. The result is a copy.
    return *table().table.find("program");
}

Json titled_record()
{
    // Holds the seven keys a title needs and no shares, so the defaults appear. Capitals in sex,
    // activity and target let the lower-casing show.
    return {{"name", "Żaneta"},
            {"age", "34"},
            {"increase", "170"},
            {"mass", "62.5"},
            {"sex", "Kobieta"},
            {"activity", "1.4 - 2 Treningi W Tygodniu"},
            {"target", "ZACHOWANIE MASY"},
            {"type_body", "Mezomorfik"},
            {"kcal", 1600.0}};
}

using ClientsStoreTitle = ClientsStoreLocale;

TEST_F(ClientsStoreTitle, DefaultClientShowsDefaultShares)
{
    const auto english = program_section(dictionary::choose_language_en_US);
    const std::string expected =
        "Varnolo    \u2022   \u2022   Fat 30 %    \u2022   Protein 15 %    \u2022   "
        "Carbohydrates 55 %    \u2022   Fiber 25 Gram ";
    EXPECT_EQ(default_client_title(english), expected);
    EXPECT_EQ(client_title("Varnolo", ClientsStore{}, english), expected);

    // A stored client of that name still gets the default title.
    ClientsStore store;
    // The name decides, not the record, so the 34 years and 170 cm stored here stay out of the
    // title.
    ASSERT_TRUE(store.set("Varnolo", titled_record()));
    EXPECT_EQ(client_title("Varnolo", store, english), expected);
}

TEST_F(ClientsStoreTitle, StoredClientShowsRecordInLowerCaseAndItsShares)
{
    const auto polish = program_section(dictionary::choose_language_pl);
    ClientsStore store;
    Json with_shares = titled_record();
    // A Cyrillic word shows that lower-casing reaches past ASCII; a conversion of the letters A to
    // Z alone would leave it unchanged.
    with_shares["sex"] = "ЖІНКА";
    with_shares["kcal"] = 2345.6;
    with_shares["bialko"] = "20.5";
    with_shares["blonnik"] = "30";
    ASSERT_TRUE(store.set("Żaneta", with_shares));
    // The name keeps its capital while the words of the record are lowered. Protein and fibre come
    // from the record; fat and carbohydrates are missing there and fall back to 30 and 55.
    EXPECT_EQ(client_title("Żaneta", store, polish),
              "Żaneta   \u2022    жінка   \u2022   34 lat   \u2022   170 cm   \u2022   "
              "62.5 kg   \u2022   1.4 - 2 treningi w tygodniu   \u2022   zachowanie masy"
              "   \u2022   2345.6 kcal    \u2022   \u2022   Tłuszcz 30 %    \u2022   "
              "Białko 20.5 %    \u2022   Węglowodany 55 %    \u2022   Błonnik 30 Gram ");

    // kcal keeps one decimal when it is whole.
    ASSERT_TRUE(store.set("Adam", titled_record()));
    auto title = client_title("Adam", store, polish);
    ASSERT_TRUE(title.has_value());
    EXPECT_NE(title->find("   \u2022   1600.0 kcal    \u2022"), std::string::npos) << *title;
    Json whole = titled_record();
    whole["kcal"] = 2000;
    ASSERT_TRUE(store.set("Adam", whole));
    EXPECT_NE(client_title("Adam", store, polish)->find(" 2000.0 kcal "), std::string::npos);
}

TEST_F(ClientsStoreTitle, NoneWithoutRecordOrAnyOfItsSevenKeys)
{
    const auto polish = program_section(dictionary::choose_language_pl);
    ClientsStore store;
    EXPECT_FALSE(client_title("Adam", store, polish).has_value());
    for (const char* key : {"sex", "age", "increase", "mass", "activity", "target", "kcal"}) {
        Json lacking = titled_record();
        lacking.erase(key);
        // Replaces Adam's record whole, so the key erased in the round before is back and one key
        // is missing at a time.
        ASSERT_TRUE(store.set("Adam", lacking));
        EXPECT_FALSE(client_title("Adam", store, polish).has_value()) << key;
    }
    Json without_body_type = titled_record();
    // The body type is stored but does not appear in the title, so its absence is no obstacle.
    without_body_type.erase("type_body");
    ASSERT_TRUE(store.set("Adam", without_body_type));
    EXPECT_TRUE(client_title("Adam", store, polish).has_value());
}

// A record from elsewhere: a number serves where a number text is meant and a
// numeric text where kcal is; a word of another type counts as missing.
TEST_F(ClientsStoreTitle, NumbersOfEitherTypeServeAndOtherTypesAreMissing)
{
    const auto polish = program_section(dictionary::choose_language_pl);
    TempFolder home;
    const std::string path = home / "saved_dictionary_clients.pk0";
    Json odd = titled_record();
    odd["age"] = 34;
    odd["mass"] = 62.5;
    odd["kcal"] = "1600";
    odd["bialko"] = 20;
    // A null share counts as missing and gets the default 55, whereas the wrong type in Adam's sex
    // below takes his whole title away.
    odd["wegle"] = nullptr;
    Json wrong_word = titled_record();
    wrong_word["sex"] = 1;
    ASSERT_TRUE(file_io::write_file_atomically(
        path, Json{{"Żaneta", odd}, {"Adam", wrong_word}}.dump()));
    auto store = read_clients_store(path);
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(client_title("Żaneta", *store, polish),
              "Żaneta   \u2022    kobieta   \u2022   34 lat   \u2022   170 cm   \u2022   "
              "62.5 kg   \u2022   1.4 - 2 treningi w tygodniu   \u2022   zachowanie masy"
              "   \u2022   1600.0 kcal    \u2022   \u2022   Tłuszcz 30 %    \u2022   "
              "Białko 20 %    \u2022   Węglowodany 55 %    \u2022   Błonnik 25 Gram ");
    EXPECT_EQ(client_title("Adam", *store, polish), std::nullopt);
}

}  // namespace
