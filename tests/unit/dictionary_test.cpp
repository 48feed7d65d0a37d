// The shape of the nine language tables: their sections and
// keys, the word groups, the differences between the tables, the message
// sections, the activity texts, the About text and the choice of a table by name.

#include "Main/Files/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace dictionary;
using std::string;
using std::string_view;
using std::vector;

// ------------------------------------------------------------------ word groups

enum Group { Nutrients, Meals, Units, Sexes, Activities, Goals, BodyTypes, GroupCount };

// One run of neighbouring keys that several sections share. Keeping the run in one place lets the
// layouts in `kSections` name it by token and lets the language rows list its translations once.
// The views point at string literals, so nothing here owns or frees text.
struct GroupShape {
    string_view token;              // how a section's layout below names the run
    vector<string_view> keys;       // the Polish keys, which are also the Polish texts
    // A section named here must have the token in its layout in `kSections`. The word-group test
    // looks for the run in these sections and fails if the first key is not there.
    vector<string_view> sections;   // the sections that hold the run
};

// The rows stand in the order of `Group`, because the tests index this array with its enumerators,
// as in `kGroups[Activities]`. Key order inside a row matters too: translations are matched to
// keys by position. Keys are case-sensitive, so `Kcal` among the nutrients and `kcal` among the
// units are two keys, and `program` holds both.
const std::array<GroupShape, GroupCount> kGroups{{
    {"<nutrient labels>",
     {"Węglowodany", "Gram", "Kcal", "Białko", "Tłuszcz", "Węgl-any", "Błonnik", "Razem"},
     {"program", "open_menu", "save_menu"}},
    {"<meal names>",
     {"Śniadanie", "Śniadanie 2", "Obiad", "Podwieczorek", "Kolacja"},
     {"program", "open_menu", "save_menu"}},
    {"<client data units>", {"lat", "cm", "kg", "kcal"}, {"program", "open_menu", "save_menu"}},
    {"<sex texts>", {"Kobieta", "Mężczyzna"}, {"program", "kalkulator", "open_menu", "save_menu"}},
    {"<activity texts>",
     {"1.0 - brak aktywności", "1.2 - niska aktywność", "1.4 - 2 treningi w tygodniu",
      "1.6 - 3-4 treningi w tygodniu", "1.8 - 5 treningów w tygodniu", "2.0 - codzienny trening",
      "2.2 - sport wyczynowy"},
     {"program", "kalkulator", "open_menu", "save_menu"}},
    {"<goal texts>", {"Redukcja masy", "Zachowanie masy", "Przyrost masy"},
     {"program", "kalkulator", "open_menu", "save_menu"}},
    {"<body-type texts>", {"Ektomorfik", "Mezomorfik", "Endomorfik"}, {"kalkulator"}},
}};

// These run parallel to the keys of the activity row: the key at index 2 starts with 1.4, and so
// does `kFactors[2]`. The activity test walks both lists with one index, so a new activity level
// needs an entry in both.
const std::array<string_view, 7> kFactors{"1.0", "1.2", "1.4", "1.6", "1.8", "2.0", "2.2"};

// ------------------------------------------------------------------ the nine languages

struct Language {
    string_view name;
    // Used in two ways: called to build the table, and compared as a pointer with the entry that
    // `display_languages` lists.
    TableFunction function;
    string_view heading;                                // `Uwaga` of the message sections
    // The inner lists follow `Group`, and each must be as long as the key list of its group. The
    // word-group test asserts this before it pairs text with key, so a forgotten translation stops
    // it there instead of shifting the later texts by one.
    std::array<vector<string_view>, GroupCount> groups;  // texts of each word group, in key order
};

// The order is part of the expectation: it must match `display_languages`, and `tables` builds in
// the same order. Other tests rely on Polish being first (`tables().front()`) and US English
// second (`tables()[1]`), so a new language belongs after these two. The Polish row copies its
// texts from `kGroups`, which must therefore be defined earlier in this file to be initialised
// first.
const Language kLanguages[] = {
    {"Polish", choose_language_pl, "- Uwaga do programu -",
     {kGroups[0].keys, kGroups[1].keys, kGroups[2].keys, kGroups[3].keys, kGroups[4].keys,
      kGroups[5].keys, kGroups[6].keys}},
    {"English (US)", choose_language_en_US, "- Program notice -",
     {{{"Carbohydrates", "Gram", "Kcal", "Protein", "Fat", "Carbs", "Fiber", "Total"},
       {"Breakfast", "Breakfast 2", "Lunch", "Afternoon snack", "Dinner"},
       {"years", "cm", "kg", "kcal"},
       {"Woman", "Man"},
       {"1.0 - none activity", "1.2 - low activity", "1.4 - 2 workouts a week",
        "1.6 - 3-4 workouts a week", "1.8 - 5 workouts a week", "2.0 - daily training",
        "2.2 - extreme sport"},
       {"Weight reduction", "Maintain weight", "Weight gain"},
       {"Ectomorph", "Mesomorph", "Endomorph"}}}},
    {"English (UK)", choose_language_en_GB, "- Program notice -",
     {{{"Carbohydrates", "Grams", "kcal", "Protein", "Fat", "Carbs", "Fibre", "Total"},
       {"Breakfast", "Second breakfast", "Lunch", "Afternoon snack", "Dinner"},
       {"years", "cm", "kg", "kcal"},
       {"Woman", "Man"},
       {"1.0 - no activity", "1.2 - low activity", "1.4 - 2 workouts per week",
        "1.6 - 3–4 workouts per week", "1.8 - 5 workouts per week", "2.0 - daily training",
        "2.2 - competitive sport"},
       {"Weight loss", "Maintain weight", "Weight gain"},
       {"Ectomorph", "Mesomorph", "Endomorph"}}}},
    {"Deutsch", choose_language_de_DE, "- Programmhinweis -",
     {{{"Kohlenhydrate", "Gramm", "kcal", "Eiweiß", "Fett", "Kohlenh.", "Ballaststoffe", "Gesamt"},
       {"Frühstück", "Zweites Frühstück", "Mittagessen", "Nachmittagsimbiss", "Abendessen"},
       {"Jahre", "cm", "kg", "kcal"},
       {"Frau", "Mann"},
       {"1.0 - keine Aktivität", "1.2 - geringe Aktivität", "1.4 - 2 Trainingseinheiten pro Woche",
        "1.6 - 3–4 Trainingseinheiten pro Woche", "1.8 - 5 Trainingseinheiten pro Woche",
        "2.0 - tägliches Training", "2.2 - Leistungssport"},
       {"Gewicht reduzieren", "Gewicht halten", "Gewicht zunehmen"},
       {"Ektomorph", "Mesomorph", "Endomorph"}}}},
    {"Italiano", choose_language_it_IT, "- Avviso del programma -",
     {{{"Carboidrati", "Grammi", "kcal", "Proteine", "Grassi", "Carboidr.", "Fibre", "Totale"},
       {"Colazione", "Seconda colazione", "Pranzo", "Merenda", "Cena"},
       {"anni", "cm", "kg", "kcal"},
       {"Donna", "Uomo"},
       {"1.0 - nessuna attività", "1.2 - attività leggera", "1.4 - 2 allenamenti a settimana",
        "1.6 - 3–4 allenamenti a settimana", "1.8 - 5 allenamenti a settimana",
        "2.0 - allenamento quotidiano", "2.2 - sport agonistico"},
       {"Perdere peso", "Mantenere il peso", "Aumentare di peso"},
       {"Ectomorfo", "Mesomorfo", "Endomorfo"}}}},
    {"Français", choose_language_fr_FR, "- Message du programme -",
     {{{"Glucides", "Grammes", "kcal", "Protéines", "Lipides", "Glucides", "Fibres", "Total"},
       {"Petit-déjeuner", "Deuxième petit-déjeuner", "Déjeuner", "Goûter", "Dîner"},
       {"ans", "cm", "kg", "kcal"},
       {"Femme", "Homme"},
       {"1.0 - aucune activité", "1.2 - activité légère", "1.4 - 2 entraînements par semaine",
        "1.6 - 3 à 4 entraînements par semaine", "1.8 - 5 entraînements par semaine",
        "2.0 - entraînement quotidien", "2.2 - sport de haut niveau"},
       {"Perte de poids", "Maintien du poids", "Prise de poids"},
       {"Ectomorphe", "Mésomorphe", "Endomorphe"}}}},
    {"Español", choose_language_es_ES, "- Aviso del programa -",
     {{{"Carbohidratos", "Gramos", "kcal", "Proteínas", "Grasas", "Carboh.", "Fibra", "Total"},
       {"Desayuno", "Segundo desayuno", "Almuerzo", "Merienda", "Cena"},
       {"años", "cm", "kg", "kcal"},
       {"Mujer", "Hombre"},
       {"1.0 - sin actividad", "1.2 - actividad ligera", "1.4 - 2 entrenamientos por semana",
        "1.6 - 3–4 entrenamientos por semana", "1.8 - 5 entrenamientos por semana",
        "2.0 - entrenamiento diario", "2.2 - deporte de alto rendimiento"},
       {"Perder peso", "Mantener peso", "Ganar peso"},
       {"Ectomorfo", "Mesomorfo", "Endomorfo"}}}},
    {"Português (Brasil)", choose_language_pt_BR, "- Aviso do programa -",
     {{{"Carboidratos", "Gramas", "kcal", "Proteínas", "Gorduras", "Carboid.", "Fibras", "Total"},
       {"Café da manhã", "Lanche da manhã", "Almoço", "Lanche da tarde", "Jantar"},
       {"anos", "cm", "kg", "kcal"},
       {"Mulher", "Homem"},
       {"1.0 - sem atividade", "1.2 - atividade leve", "1.4 - 2 treinos por semana",
        "1.6 - 3–4 treinos por semana", "1.8 - 5 treinos por semana", "2.0 - treino diário",
        "2.2 - esporte de alto rendimento"},
       {"Perder peso", "Manter peso", "Ganhar peso"},
       {"Ectomorfo", "Mesomorfo", "Endomorfo"}}}},
    {"Українська", choose_language_uk_UA, "- Повідомлення програми -",
     {{{"Вуглеводи", "Грами", "ккал", "Білки", "Жири", "Вуглев.", "Клітковина", "Разом"},
       {"Сніданок", "Другий сніданок", "Обід", "Підвечірок", "Вечеря"},
       {"років", "cm", "kg", "kcal"},
       {"Жінка", "Чоловік"},
       {"1.0 - без активності", "1.2 - низька активність", "1.4 - 2 тренування на тиждень",
        "1.6 - 3–4 тренування на тиждень", "1.8 - 5 тренувань на тиждень",
        "2.0 - щоденні тренування", "2.2 - професійний спорт"},
       {"Зниження ваги", "Підтримання ваги", "Набір ваги"},
       {"Ектоморф", "Мезоморф", "Ендоморф"}}}},
};

// Compared with the name a built table carries, to pick the cases where one language departs from
// the rest. The spelling must match the `kLanguages` row exactly, or the special cases would
// silently stop applying.
constexpr string_view kPolish = "Polish";
constexpr string_view kUS = "English (US)";

// ------------------------------------------------------------------ the seventeen sections

struct SectionShape {
    string_view name;
    // Counted after the word groups are spelt out. For `program` that is 7 single keys plus runs
    // of 8, 5, 4, 2, 7 and 3, which makes 34. The figure is written by hand and not derived from
    // the layout, so a slip in either one shows up as a mismatch.
    std::size_t keys;                // key count in every table but US English
    // Differs from `keys` in two sections: `program` has one key less (33 against 34) and
    // `kalkulator` two more (34 against 32). `expected_keys` makes the same changes to the key
    // lists, so the two must be edited together.
    std::size_t us_keys;             // key count in US English
    // Message sections are left out of the tests that compare texts across sections or with their
    // keys. They reuse the same few keys for different texts, so such a comparison would have no
    // meaning for them.
    bool message;                    // body first, then `Uwaga`
    vector<string_view> layout;      // the Polish key order; <...> names a word group
};

// Rows stand in table order, which the section-order test checks index by index. The same order
// decides how the texts in `kSplits` are listed, since the split test collects them by walking
// this array.
const SectionShape kSections[] = {
    {"menu", 12, 12, false,
     {"Plik", "Nowy Jadłospis", "Otwórz Jadłospis", "Zapisz", "Zapisz Jadłospis", "Zamknij",
      "Narzędzia", "Opcje", "Kalkulator Kalorii", "Ustaw Makroskładniki", "Informacje", "O programie"}},
    {"program", 34, 33, false,
     {"Zapisz", "<nutrient labels>", "Cofnij Produkt", "Dodaj Produkt", "<meal names>",
      "<client data units>", "<sex texts>", "<activity texts>", "Okreśc swój cel", "<goal texts>",
      "search data"}},
    {"program_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"status", 2, 2, false, {"Usunięto", "Zapisano"}},
    {"opcje", 16, 16, false,
     {"Opcje Programu", "Opcje", "Wybierz język / Choose Language", "Usuń Klienta", "Usuń",
      "Ustaw e-mail, wersja eksperymentalna", "Twój adres e-mail", "Nazwa SMTP", "Port SMTP",
      "Nazwa użytkownika", "Hasło do Poczty", "Wybierz motyw:", "Jasny", "Ciemny", "Anuluj", "OK"}},
    {"option_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"option_message_1", 2, 2, true, {"Komunikat_1", "Uwaga"}},
    {"kalkulator", 32, 34, false,
     {"Kalkulator Kalorii", "Dane użytkowników", "Podaj imię", "Podaj wiek", "Podaj płeć",
      "<sex texts>", "Podaj wzrost", "Podaj aktualną masę", "Podaj rodzaj aktywności",
      "<activity texts>", "Okreśc swój cel", "<goal texts>", "Określ swoją budowę ciała",
      "<body-type texts>", "Należy spożyć", "Zapisz", "Oblicz", "Twoje BMR wynosi",
      "Rzeczywiste zapotrzebowanie", "Uwzględniając swój cel musisz spożyć", "kcal"}},
    {"calculator_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"makroskładniki", 10, 10, false,
     {"Ustaw Makroskładniki", "Ustaw makroskładniki", "Wybierz imię",
      "Podaj proporcje składników odżywczych lub pozostaw domyślne", "Białko (w %)",
      "Tłuszcz (w %)", "Węglowodany (w %)", "Błonnik (w Gram)", "Anuluj", "OK"}},
    {"macro_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"macro_message_1", 2, 2, true, {"Komunikat_1", "Uwaga"}},
    {"open_menu", 40, 40, false,
     {"Otwórz Jadłospis", "Usuń Jadłospis", "Wpisz adres e-mail i wyślij jadłospis",
      "Wyślij Jadłospis", "Anuluj", "Wczytaj Jadłospis", "<meal names>", "<nutrient labels>",
      "Jadłospis", "na dzień", "Produkty potrzebne do jadłospisu", "Jadłospis dla",
      "przygotowany przez", "<client data units>", "<sex texts>", "<activity texts>",
      "<goal texts>"}},
    {"save_menu", 39, 39, false,
     {"Zapisz Jadłospis", "Usuń Jadłospis", "Wpisz adres e-mail i wyślij jadłospis",
      "Wyślij Jadłospis", "Anuluj", "<meal names>", "<nutrient labels>", "Jadłospis", "na dzień",
      "Produkty potrzebne do jadłospisu", "Jadłospis dla", "przygotowany przez",
      "<client data units>", "<sex texts>", "<activity texts>", "<goal texts>"}},
    {"save_menu_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"send_email_message_0", 2, 2, true, {"Komunikat_0", "Uwaga"}},
    {"about", 1, 1, false, {"info"}},
};

// The keys of a layout, with each word group spelt out.
vector<string> expand(const vector<string_view>& layout)
{
    // Order is kept: a token is replaced on the spot by its run. The layout of `status` comes back
    // unchanged with 2 keys, while the 17 items of `open_menu` grow to 40 keys.
    vector<string> keys;
    for (string_view item : layout) {
        // Stays null for an ordinary key, which is then copied as it is. A misspelt token would
        // also be taken for a key and come out as a literal such as `<meal name>`, which then
        // fails the comparison with the real table.
        const GroupShape* group = nullptr;
        for (const auto& g : kGroups)
            if (g.token == item)
                group = &g;
        if (group)
            keys.insert(keys.end(), group->keys.begin(), group->keys.end());
        else
            keys.emplace_back(item);
    }
    return keys;
}

vector<string> keys_of(const Section& section)
{
    // Keys are gathered in the order of the entries, so comparing the result with an expected list
    // checks order, number and spelling of the keys at once.
    vector<string> keys;
    for (const auto& [key, text] : section.entries())
        keys.push_back(key);
    return keys;
}

// The keys a table holds in a section: the Polish ones, with the US English differences.
vector<string> expected_keys(string_view language, const SectionShape& shape)
{
    // Starts from the Polish list for whichever language is asked for. The section counts and the
    // two edits below are the sole places where US English is treated apart.
    vector<string> keys = expand(shape.layout);
    if (language != kUS)
        return keys;
    // The US English `program` section goes without this key. `kalkulator` has the same key and
    // keeps it, hence the test on the section name.
    if (shape.name == "program")
        std::erase(keys, "Okreśc swój cel");
    if (shape.name == "kalkulator") {
        // The extra keys follow directly after the Polish pair, giving `Kobieta`, `Mężczyzna`,
        // `Woman`, `Man`. The search must succeed, because `man + 1` would be invalid at the end
        // of the list; it does as long as the `kalkulator` layout contains the sex texts.
        auto man = std::find(keys.begin(), keys.end(), "Mężczyzna");
        keys.insert(man + 1, {"Woman", "Man"});
    }
    return keys;
}

const vector<DataLanguage>& tables()
{
    // Built on the first call and then shared by the tests, which read it through a const
    // reference. Index `i` here belongs to `kLanguages[i]`, and several tests walk both side by
    // side. `TwoCallsGiveEqualTables` calls the functions itself, since it needs fresh results.
    static const vector<DataLanguage> all = [] {
        vector<DataLanguage> built;
        for (const auto& language : kLanguages)
            built.push_back(language.function());
        return built;
    }();
    return all;
}

const Section& section_of(const DataLanguage& data, string_view name)
{
    // Stands in for a section that was not found. `EXPECT_NE` records the failure but does not
    // leave the function, so a valid reference still has to be returned. It is static so that the
    // reference outlives the call.
    static const Section missing;
    const Section* section = data.table.find(name);
    EXPECT_NE(section, nullptr) << data.name << " lacks section " << name;
    // In the normal case the reference points into `data`, so the caller must keep that table
    // alive for as long as it uses the section.
    return section ? *section : missing;
}

// The body lines between the leading and the trailing line break.
vector<string> body_lines(const string& body)
{
    vector<string> lines;
    // Without two characters there is no pair of line breaks to strip, and `body.size() - 2` would
    // wrap round to a huge length.
    if (body.size() < 2)
        return lines;
    // Drops the first and the last character without looking at them; the message test checks
    // separately that both are line breaks. The view refers to `body`, and the lines are copied
    // out of it before the function returns.
    string_view inner(body.data() + 1, body.size() - 2);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = inner.find('\n', start);
        // For the last line `end` is `npos`, so the length is far too large, and `substr` cuts it
        // at the end of the text. The body `\nA\n\nB\n` has the inner text `A\n\nB` and gives the
        // lines `A`, an empty one and `B`.
        lines.emplace_back(inner.substr(start, end - start));
        if (end == string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// ------------------------------------------------------------------ tests

TEST(Dictionary, EachDisplayLanguageNamesItsOwnTable)
{
    const auto& listed = display_languages();
    // An assertion and not an expectation, because the loop indexes `kLanguages` and `tables()` by
    // the position in `listed`. A longer list would read past their ends.
    ASSERT_EQ(listed.size(), std::size(kLanguages));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(string(kLanguages[i].name));
        EXPECT_EQ(listed[i].name, kLanguages[i].name);
        // Name and function are checked apart from the name inside the built table on the next
        // line. An entry with the right label but a neighbour's function is caught here even if
        // the two tables look alike.
        EXPECT_EQ(listed[i].table, kLanguages[i].function);
        EXPECT_EQ(tables()[i].name, kLanguages[i].name);
    }
}

TEST(Dictionary, EveryTableHasTheSeventeenSectionsInOrder)
{
    for (const auto& data : tables()) {
        SCOPED_TRACE(data.name);
        // The equal count protects the indexing below and also rules out an extra section at the
        // end, which a loop over `kSections` alone would not notice.
        ASSERT_EQ(data.table.sections().size(), std::size(kSections));
        for (std::size_t i = 0; i < std::size(kSections); ++i)
            EXPECT_EQ(data.table.sections()[i].first, kSections[i].name);
    }
}

TEST(Dictionary, PolishKeysStandInTheirOrder)
{
    const DataLanguage& polish = tables().front();
    for (const auto& shape : kSections) {
        SCOPED_TRACE(string(shape.name));
        // Compares with the plain layout and not with `expected_keys`, so the Polish reference is
        // checked without the US English adjustments playing a part.
        EXPECT_EQ(keys_of(section_of(polish, shape.name)), expand(shape.layout));
    }
}

TEST(Dictionary, EveryTableHasThePolishKeysApartFromTheUSEnglishDifferences)
{
    for (const auto& data : tables()) {
        for (const auto& shape : kSections) {
            SCOPED_TRACE(data.name + " / " + string(shape.name));
            const Section& section = section_of(data, shape.name);
            EXPECT_EQ(keys_of(section), expected_keys(data.name, shape));
            // Adds the hand-written count to the comparison of the key lists. If a layout and a
            // table were changed in the same way, the keys would still agree, but this line would
            // fail until the count is updated on purpose.
            EXPECT_EQ(section.size(), data.name == kUS ? shape.us_keys : shape.keys);
        }
    }
}

TEST(Dictionary, NoTextIsEmpty)
{
    // Walks what the tables really contain and not the expected shapes, so an entry that no layout
    // mentions is looked at too.
    for (const auto& data : tables())
        for (const auto& [name, section] : data.table.sections())
            for (const auto& [key, text] : section.entries())
                EXPECT_FALSE(text.empty()) << data.name << " / " << name << " / " << key;
}

TEST(Dictionary, WordGroupsHoldTheirTextsInEverySectionThatHasThem)
{
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        const Language& language = kLanguages[l];
        const DataLanguage& data = tables()[l];
        for (int g = 0; g < GroupCount; ++g) {
            const GroupShape& group = kGroups[g];
            const vector<string_view>& texts = language.groups[g];
            // `texts[i]` and `group.keys[i]` are read with one index further down, so their
            // lengths have to agree first.
            ASSERT_EQ(texts.size(), group.keys.size()) << group.token;
            for (string_view name : group.sections) {
                SCOPED_TRACE(string(language.name) + " / " + string(name) + " / " + string(group.token));
                const auto& entries = section_of(data, name).entries();
                // Locates the run by its first key and leaves the position open, since the same
                // group starts at different places: the nutrient labels begin at index 1 in
                // `program` but at index 11 in `open_menu`.
                auto first = std::find_if(entries.begin(), entries.end(),
                                          [&](const auto& e) { return e.first == group.keys[0]; });
                ASSERT_NE(first, entries.end());
                // Makes sure that the whole run fits between its first key and the end of the
                // section, so `first[i]` below stays inside the entries.
                ASSERT_GE(entries.end() - first, static_cast<std::ptrdiff_t>(texts.size()));
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    // Checking the key beside the text proves that the run is unbroken and in
                    // order. The two additional US English keys in `kalkulator` do not disturb
                    // this, because they come after the run of two.
                    EXPECT_EQ(first[i].first, group.keys[i]);
                    EXPECT_EQ(first[i].second, texts[i]);
                }
            }
        }
    }
}

// The keys whose texts differ between the sections of one table, with every section's text.
struct Split {
    string_view language;
    string_view key;
    // Lists the sections that agree as well as the one that differs: `Zapisz` in Polish appears
    // with `menu`, `program` and `kalkulator`, though just `program` has another text. The whole
    // list is compared, so a missing or misplaced pair fails.
    vector<std::pair<string, string>> texts;   // (section, text) in table order
};

// A key may vary within a table solely if it is listed here under that language. The texts are
// compared character for character, including the trailing dots of the `menu` entries.
const Split kSplits[] = {
    {kPolish, "Zapisz", {{"menu", "Zapisz"}, {"program", "Zapisz Jadłospis"}, {"kalkulator", "Zapisz"}}},
    {kPolish, "Zapisz Jadłospis", {{"menu", "Zapisz Jadłospis ..."}, {"save_menu", "Zapisz Jadłospis"}}},
    {kPolish, "Otwórz Jadłospis", {{"menu", "Otwórz Jadłospis"}, {"open_menu", "Otwórz Jadłsopis"}}},
    {kUS, "Zapisz Jadłospis", {{"menu", "Save Meal Plan ..."}, {"save_menu", "Save the menu"}}},
    {kUS, "Kalkulator Kalorii", {{"menu", "Calculate Calories"}, {"kalkulator", "Calorie Calculator"}}},
    {kUS, "Ustaw Makroskładniki", {{"menu", "Set macronutrients"}, {"makroskładniki", "Set Macros"}}},
};

TEST(Dictionary, AKeyReadsTheSameInEverySectionApartFromTheListedSplits)
{
    // First gathers the uses of each key over the sections of one table, then compares them. The
    // map is new for each language, so texts of different languages are not held against each
    // other.
    for (const auto& data : tables()) {
        // key -> (section, text) over the sections that are not messages
        std::map<string, vector<std::pair<string, string>>> uses;
        for (const auto& shape : kSections)
            if (!shape.message)
                for (const auto& [key, text] : section_of(data, shape.name).entries())
                    uses[key].emplace_back(shape.name, text);

        for (const auto& [key, texts] : uses) {
            SCOPED_TRACE(data.name + " / " + key);
            const Split* split = nullptr;
            for (const auto& s : kSplits)
                if (s.language == data.name && s.key == key)
                    split = &s;
            // A listed key must match its recorded texts exactly, so an entry whose texts have
            // since become equal in the table fails as well and does not linger. The `continue`
            // skips the equality check, which would reject the difference just accepted.
            if (split) {
                EXPECT_EQ(texts, split->texts);
                continue;
            }
            // The first use serves as the reference for the others. A key found in a single
            // section is compared with itself and passes.
            for (const auto& [section, text] : texts)
                EXPECT_EQ(text, texts.front().second) << "in " << section << " against " << texts.front().first;
        }
    }
}

TEST(Dictionary, PolishTextsEqualTheirKeysOutsideTheNamedExceptions)
{
    // (section, key) of the Polish texts that are not their keys, messages aside
    const std::set<std::pair<string, string>> exceptions = {
        {"menu", "Zapisz Jadłospis"}, {"program", "Zapisz"}, {"program", "search data"},
        {"open_menu", "Otwórz Jadłospis"}, {"about", "info"},
    };
    const DataLanguage& polish = tables().front();
    for (const auto& shape : kSections) {
        if (shape.message)
            continue;
        for (const auto& [key, text] : section_of(polish, shape.name).entries()) {
            // The exceptions work in both directions: a listed text has to differ from its key, so
            // an entry that is no longer needed makes the test fail. A pair and not just a key is
            // looked up, because `Zapisz` is an exception in `program` but not in `menu`.
            if (exceptions.contains({string(shape.name), key}))
                EXPECT_NE(text, key) << shape.name << " / " << key;
            else
                EXPECT_EQ(text, key) << shape.name;
        }
    }
    EXPECT_EQ(section_of(polish, "program")["search data"], "szukany produkt spożywczy...");
}

// The number of lines of each Polish and US English body; of three lines the middle one is empty.
struct MessageShape {
    string_view section;
    string_view body_key;
    std::size_t polish_lines;
    std::size_t us_lines;
};

// Holds the sections marked as messages in `kSections`; a new message section needs a row in both
// places to have its body checked. The body key carries the number in the section name, as in
// `option_message_1` with `Komunikat_1`.
const MessageShape kMessages[] = {
    {"program_message_0", "Komunikat_0", 1, 1},
    {"option_message_0", "Komunikat_0", 3, 1},
    {"option_message_1", "Komunikat_1", 3, 3},
    {"calculator_message_0", "Komunikat_0", 3, 3},
    {"macro_message_0", "Komunikat_0", 3, 3},
    {"macro_message_1", "Komunikat_1", 3, 3},
    {"save_menu_message_0", "Komunikat_0", 1, 1},
    {"send_email_message_0", "Komunikat_0", 1, 1},
};

TEST(Dictionary, MessageSectionsHoldTheirBodyAndHeading)
{
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        const Language& language = kLanguages[l];
        const DataLanguage& data = tables()[l];
        for (const auto& message : kMessages) {
            SCOPED_TRACE(string(language.name) + " / " + string(message.section));
            const Section& section = section_of(data, message.section);
            // Two entries are needed before indices 0 and 1 are read. Their order is checked by
            // the two lines after it.
            ASSERT_EQ(section.size(), 2u);
            EXPECT_EQ(section.entries()[0].first, message.body_key);
            EXPECT_EQ(section.entries()[1].first, "Uwaga");

            const bool progamu = language.name == kPolish && message.section == "macro_message_1";
            EXPECT_EQ(section["Uwaga"], progamu ? "- Uwaga do progamu -" : language.heading);

            const string& body = section[message.body_key];
            // The shortest accepted body has a leading and a trailing line break as separate
            // characters. A lone line break would pass both the front and the back check.
            ASSERT_GE(body.size(), 2u);
            EXPECT_EQ(body.front(), '\n');
            EXPECT_EQ(body.back(), '\n');
            const vector<string> lines = body_lines(body);
            // The languages other than Polish and US English use one line for each message. For
            // `option_message_0` the result is 3 for Polish, 1 for US English and 1 for Deutsch.
            std::size_t want = language.name == kPolish ? message.polish_lines
                               : language.name == kUS   ? message.us_lines
                                                        : 1;
            ASSERT_EQ(lines.size(), want);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines.size() == 3 && i == 1)
                    EXPECT_EQ(lines[i], "") << "the middle line is the empty line";
                else
                    EXPECT_FALSE(lines[i].empty()) << "line " << i;
            }
        }
    }
}

TEST(Dictionary, TheThreeCompleteTheDataBodiesAreOneTextOutsideUSEnglish)
{
    for (const auto& data : tables()) {
        // US English cannot meet this rule: by `kMessages` its options body has 1 line, while the
        // calculator and macro bodies have 3.
        if (data.name == kUS)
            continue;
        SCOPED_TRACE(data.name);
        const string& options = section_of(data, "option_message_0")["Komunikat_0"];
        EXPECT_EQ(section_of(data, "calculator_message_0")["Komunikat_0"], options);
        EXPECT_EQ(section_of(data, "macro_message_0")["Komunikat_0"], options);
        if (data.name == "English (UK)") {
            EXPECT_EQ(options, "\nNote: Please complete all required fields.\n");
        }
    }
}

TEST(Dictionary, USEnglishOptionsNoticeHasNnWhereThePolishHasAnEmptyLine)
{
    // Index 1 is US English by the order of `kLanguages`.
    const DataLanguage& us = tables()[1];
    const string& body = section_of(us, "option_message_0")["Komunikat_0"];
    EXPECT_EQ(body.find("\n\n"), string::npos);
    EXPECT_NE(body.find("data.nn "), string::npos);
}

TEST(Dictionary, EveryActivityTextStartsWithItsFactorAndHoldsNoOtherDash)
{
    const GroupShape& activities = kGroups[Activities];
    for (const auto& data : tables()) {
        for (string_view name : activities.sections) {
            const Section& section = section_of(data, name);
            for (std::size_t i = 0; i < kFactors.size(); ++i) {
                const string& text = section[activities.keys[i]];
                SCOPED_TRACE(data.name + " / " + string(name) + " / " + text);
                // The head includes the spaces round the dash: for index 1 it is `1.2 - `.
                // `compare` copes with a text shorter than the head and reports a difference, so
                // no length check is needed.
                const string head = string(kFactors[i]) + " - ";
                EXPECT_EQ(text.compare(0, head.size(), head), 0);
                // The first and the last ` -` must both sit right behind the factor, at position
                // 3, which means there is one such dash. In `1.6 - 3-4 treningi w tygodniu` the
                // second dash follows a digit and not a space, so it does not count.
                EXPECT_EQ(text.find(" -"), kFactors[i].size());
                EXPECT_EQ(text.rfind(" -"), kFactors[i].size());
            }
        }
    }
}

TEST(Dictionary, AboutInfoIsDescriptionEmptyLineAndRightsNotice)
{
    // Exact descriptions are given for two languages; for the others the test checks the form
    // alone.
    const std::map<string_view, string_view> given = {
        {kPolish, "Program do tworzenia jadłospisu z produktów o określonych wartościach odżywczych."},
        {kUS, "A program for creating a menu of products with specific nutritional values."},
    };
    for (const auto& data : tables()) {
        SCOPED_TRACE(data.name);
        const string& info = section_of(data, "about")["info"];
        // Splits at the first empty line. A third line break in a row would become the first
        // character of the notice and fail the check for further breaks there.
        const std::size_t gap = info.find("\n\n");
        ASSERT_NE(gap, string::npos);
        const string description = info.substr(0, gap);
        const string notice = info.substr(gap + 2);
        EXPECT_FALSE(description.empty());
        EXPECT_EQ(description.find('\n'), string::npos);
        EXPECT_EQ(notice.find('\n'), string::npos) << "no further line, no trailing break";
        // Guards the reads of `notice[0]` and `notice[1]`, which together demand exactly one
        // leading space.
        ASSERT_GE(notice.size(), 2u);
        EXPECT_EQ(notice[0], ' ');
        EXPECT_NE(notice[1], ' ');
        if (auto it = given.find(data.name); it != given.end()) {
            EXPECT_EQ(description, it->second);
        }
    }
}

TEST(Dictionary, FindDisplayLanguageMatchesExactNamesOnly)
{
    const DisplayLanguage* uk = find_display_language("English (UK)");
    ASSERT_NE(uk, nullptr);
    EXPECT_EQ(uk->table, &choose_language_en_GB);
    // Kept in a named variable because `section_of` returns a reference into the table it
    // receives.
    const DataLanguage uk_data = uk->table();
    EXPECT_EQ(uk_data.name, "English (UK)");
    EXPECT_EQ(section_of(uk_data, "menu")["O programie"], "About");
    // `take_section` must give the same text as the route through the whole table. This menu key
    // suits the check, as UK English has `About` and US English `About me`, so mixing up the two
    // would be seen.
    EXPECT_EQ(take_section(*uk, "menu")["O programie"], "About");

    const DisplayLanguage* us = find_display_language("English (US)");
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(take_section(*us, "menu")["O programie"], "About me");

    // Near misses that a lenient lookup might accept: different case, a trailing space, missing
    // punctuation and a missing accent. Here they must give a null pointer and not a fallback.
    for (string_view other : {"english (uk)", "English (UK) ", "EnglishUK", "polish", "Portugues (Brasil)", ""})
        EXPECT_EQ(find_display_language(other), nullptr) << other;

    // Unlike the plain lookup, this one answers an unknown name with the Polish entry. The check
    // with `Deutsch` shows that a known name is still honoured and the default does not take over.
    EXPECT_EQ(display_language_or_default("Klingon").name, "Polish");
    EXPECT_EQ(display_language_or_default("Klingon").table, &choose_language_pl);
    EXPECT_EQ(display_language_or_default("Deutsch").name, "Deutsch");
    // An unknown section name yields an empty section and no failure, so callers can tell it by
    // its size.
    EXPECT_EQ(take_section(*uk, "no such section").size(), 0u);
}

TEST(Dictionary, TwoCallsGiveEqualTables)
{
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(string(language.name));
        // Calls the function directly, since `tables` would hand out the one stored result both
        // times.
        const DataLanguage first = language.function();
        const DataLanguage second = language.function();
        EXPECT_EQ(first.name, second.name);
        EXPECT_TRUE(first.table == second.table);
        // Equal content at different addresses: the two results do not share one list of sections.
        EXPECT_NE(&first.table.sections(), &second.table.sections());
    }
}

}  // namespace
