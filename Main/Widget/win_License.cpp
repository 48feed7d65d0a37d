#include "Main/Widget/win_License.h"

// Each paragraph is one line: the about dialog wraps it, and a hard break
// inside a paragraph would show as a ragged edge.

namespace {

// Adjacent literals are joined with nothing between them, so a piece that stops in mid-sentence
// carries its own trailing space: "do celów " and "prywatnych" give "do celów prywatnych". Without
// that space the two words would run together. A literal holding only \n makes the blank line
// between two blocks.
const char* const text_pl =
    "Varnolo — licencja freeware\n"
    "\n"
    "Varnolo jest programem bezpłatnym (freeware).\n"
    "© 2026 autorzy programu Varnolo\n"
    "\n"
    "Każdy może korzystać z programu Varnolo bezpłatnie, zarówno do celów "
    "prywatnych, jak i zawodowych. Program powstał z myślą o planowaniu "
    "posiłków, na przykład przez dietetyka, który układa jadłospisy dla swoich "
    "klientów.\n"
    "\n"
    "Wolno przekazywać innym niezmienione kopie programu, pod warunkiem że "
    "odbywa się to nieodpłatnie.\n"
    "\n"
    "Nie wolno sprzedawać programu Varnolo ani jego kopii. Nie wolno też "
    "rozpowszechniać zmienionej wersji programu pod nazwą Varnolo.\n"
    "\n"
    "Wartości odżywcze zawarte w programie pochodzą z bazy USDA National "
    "Nutrient Database for Standard Reference, Release 21, która należy do "
    "domeny publicznej. Mają one ułatwiać planowanie posiłków; nie stanowią "
    "porady medycznej i nie zastępują konsultacji z lekarzem.\n"
    "\n"
    "W zakresie, w jakim zezwala na to prawo, program jest udostępniany bez "
    "jakiejkolwiek gwarancji, a autorzy nie ponoszą odpowiedzialności za "
    "szkody wynikające z jego użytkowania.\n";

// One text for US and UK English: the wording keeps clear of spellings the
// two differ on, save "licence" in the title.
const char* const text_en =
    "Varnolo — freeware licence\n"
    "\n"
    "Varnolo is freeware.\n"
    "© 2026 the Varnolo authors\n"
    "\n"
    "Anyone may use Varnolo free of charge, for private as well as for "
    "professional purposes. The program is meant for planning meals; a "
    "dietitian drawing up menus for clients is exactly the kind of use it was "
    "made for.\n"
    "\n"
    "You may pass on copies of Varnolo to others, provided that the copies are "
    "unchanged and that you charge nothing for them.\n"
    "\n"
    "You may not sell Varnolo or copies of it. Nor may you pass on a changed "
    "version of the program under the name Varnolo.\n"
    "\n"
    "The nutrient values in Varnolo come from the USDA National Nutrient "
    "Database for Standard Reference, Release 21, which is in the public "
    "domain. They are given to help with planning meals. They are not medical "
    "advice and are no substitute for consulting a doctor.\n"
    "\n"
    "To the extent the law allows, Varnolo comes without any warranty, and the "
    "authors are not liable for any damage that results from its use.\n";

const char* const text_de =
    "Varnolo — Freeware-Lizenz\n"
    "\n"
    "Varnolo ist Freeware.\n"
    "© 2026 die Autoren von Varnolo\n"
    "\n"
    "Varnolo darf von allen kostenlos genutzt werden, privat ebenso wie "
    "beruflich. Gedacht ist das Programm für die Planung von Mahlzeiten, etwa "
    "durch eine Ernährungsfachkraft, die Speisepläne für ihre Klienten "
    "erstellt.\n"
    "\n"
    "Unveränderte Kopien des Programms dürfen an andere weitergegeben werden, "
    "sofern dafür kein Entgelt verlangt wird.\n"
    "\n"
    "Varnolo darf nicht verkauft werden. Ebenso wenig darf eine veränderte "
    "Fassung des Programms unter dem Namen Varnolo weitergegeben werden.\n"
    "\n"
    "Die Nährwertangaben stammen aus der USDA National Nutrient Database for "
    "Standard Reference, Release 21, die gemeinfrei ist. Sie sollen bei der "
    "Planung helfen, stellen keine medizinische Beratung dar und ersetzen "
    "nicht den Rat einer Ärztin oder eines Arztes.\n"
    "\n"
    "Soweit gesetzlich zulässig, wird Varnolo ohne jede Gewähr bereitgestellt, "
    "und die Autoren haften nicht für Schäden, die durch die Nutzung des "
    "Programms entstehen.\n";

// The translations agree block by block, not sentence by sentence. The ban on selling and the ban
// on changed versions form one sentence here, but two in the Polish and German texts. When a term
// changes, compare the whole block rather than the sentence at the same position.
const char* const text_it =
    "Varnolo — licenza freeware\n"
    "\n"
    "Varnolo è un programma freeware.\n"
    "© 2026 gli autori di Varnolo\n"
    "\n"
    "Chiunque può usare Varnolo gratuitamente, sia per uso personale sia per "
    "uso professionale. Il programma è pensato per la pianificazione dei pasti, "
    "ad esempio da parte di un dietista che prepara i menù per i propri "
    "clienti.\n"
    "\n"
    "È consentito cedere ad altri copie non modificate del programma, purché "
    "a titolo gratuito.\n"
    "\n"
    "Non è consentito vendere Varnolo, né distribuire una versione modificata "
    "del programma con il nome Varnolo.\n"
    "\n"
    "I valori nutrizionali provengono dalla banca dati USDA National Nutrient "
    "Database for Standard Reference, Release 21, che è di pubblico dominio. "
    "Sono forniti come supporto alla pianificazione: non costituiscono un "
    "parere medico e non sostituiscono il consulto con un medico.\n"
    "\n"
    "Nei limiti consentiti dalla legge, Varnolo è fornito senza alcuna "
    "garanzia e gli autori non rispondono di eventuali danni derivanti dal suo "
    "utilizzo.\n";

// The title of the nutrient database is cut after "USDA " and becomes whole again when the
// literals are joined. A search of the source for the full title has to allow for such breaks,
// which fall at different words in different languages. The title and its release number stay in
// English in all eight texts, so they can be compared directly.
const char* const text_fr =
    "Varnolo — licence freeware\n"
    "\n"
    "Varnolo est un logiciel gratuit (freeware).\n"
    "© 2026 les auteurs de Varnolo\n"
    "\n"
    "Toute personne peut utiliser Varnolo gratuitement, à des fins privées "
    "comme professionnelles. Le logiciel est conçu pour la planification des "
    "repas, par exemple par un diététicien qui établit les menus de ses "
    "clients.\n"
    "\n"
    "Il est permis de transmettre à autrui des copies non modifiées du "
    "logiciel, à condition de le faire gratuitement.\n"
    "\n"
    "Il est interdit de vendre Varnolo ou de diffuser une version modifiée du "
    "logiciel sous le nom de Varnolo.\n"
    "\n"
    "Les valeurs nutritionnelles proviennent de la base de données USDA "
    "National Nutrient Database for Standard Reference, Release 21, qui relève "
    "du domaine public. Elles sont fournies pour aider à planifier les repas. "
    "Elles ne constituent pas un avis médical et ne remplacent pas la "
    "consultation d'un médecin.\n"
    "\n"
    "Dans la mesure permise par la loi, Varnolo est fourni sans aucune "
    "garantie, et ses auteurs déclinent toute responsabilité pour les dommages "
    "résultant de son utilisation.\n";

// Like the other texts, this one ends with a single \n after the warranty block. The newline is
// part of the string: code that compares a text, or appends something to it, has to count it.
const char* const text_es =
    "Varnolo — licencia freeware\n"
    "\n"
    "Varnolo es un programa gratuito (freeware).\n"
    "© 2026 los autores de Varnolo\n"
    "\n"
    "Cualquier persona puede usar Varnolo de forma gratuita, tanto con fines "
    "particulares como profesionales. El programa está pensado para planificar "
    "comidas; por ejemplo, para que un dietista-nutricionista elabore los menús "
    "de sus clientes.\n"
    "\n"
    "Se permite entregar a terceros copias del programa sin modificar, siempre "
    "que se haga de forma gratuita.\n"
    "\n"
    "No está permitido vender Varnolo ni distribuir una versión modificada del "
    "programa con el nombre Varnolo.\n"
    "\n"
    "Los valores nutricionales proceden de la base de datos USDA National "
    "Nutrient Database for Standard Reference, Release 21, que es de dominio "
    "público. Se ofrecen como ayuda para la planificación; no constituyen "
    "asesoramiento médico ni sustituyen la consulta con un médico.\n"
    "\n"
    "En la medida en que lo permita la ley, Varnolo se proporciona sin garantía "
    "de ningún tipo, y sus autores no se hacen responsables de los daños que "
    "pudieran derivarse de su uso.\n";

// This is Brazilian Portuguese, as "planejamento" shows where European Portuguese writes
// "planeamento". The region in the constant's name matches its key "pt_BR" in the map; a European
// Portuguese entry would need a text of its own.
const char* const text_pt_BR =
    "Varnolo — licença freeware\n"
    "\n"
    "O Varnolo é um programa gratuito (freeware).\n"
    "© 2026 os autores do Varnolo\n"
    "\n"
    "Qualquer pessoa pode usar o Varnolo gratuitamente, para fins pessoais ou "
    "profissionais. O programa foi feito para o planejamento de refeições, como "
    "no caso de um nutricionista que monta os cardápios de seus clientes.\n"
    "\n"
    "É permitido repassar cópias inalteradas do programa a outras pessoas, "
    "desde que sem nenhuma cobrança.\n"
    "\n"
    "É proibido vender o Varnolo, bem como distribuir uma versão modificada do "
    "programa com o nome Varnolo.\n"
    "\n"
    "Os valores nutricionais vêm da base de dados USDA National Nutrient "
    "Database for Standard Reference, Release 21, que é de domínio público. "
    "Eles servem de apoio ao planejamento, não constituem orientação médica e "
    "não substituem a consulta a um médico.\n"
    "\n"
    "Na medida em que a lei permitir, o Varnolo é fornecido sem nenhuma "
    "garantia, e os autores não se responsabilizam por danos decorrentes de seu "
    "uso.\n";

// The file has to stay in UTF-8, the encoding GTK expects for text. Cyrillic letters take two
// bytes each there, so "ліцензія" has 8 letters but 16 bytes, and std::string::size() on this text
// counts bytes, not characters.
const char* const text_uk =
    "Varnolo — ліцензія freeware\n"
    "\n"
    "Varnolo — безкоштовна програма (freeware).\n"
    "© 2026 автори програми Varnolo\n"
    "\n"
    "Будь-хто може безкоштовно користуватися програмою Varnolo — як для "
    "особистих, так і для професійних потреб. Програму створено передусім для "
    "планування харчування: наприклад, дієтолог може складати в ній меню для "
    "своїх клієнтів.\n"
    "\n"
    "Дозволено безоплатно передавати іншим особам незмінені копії програми.\n"
    "\n"
    "Заборонено продавати Varnolo, а також поширювати змінену версію програми "
    "під назвою Varnolo.\n"
    "\n"
    "Відомості про вміст поживних речовин узято з бази даних USDA National "
    "Nutrient Database for Standard Reference, Release 21, яка є суспільним "
    "надбанням. Вони мають допомагати в плануванні, не є медичною порадою і "
    "не замінюють консультації лікаря.\n"
    "\n"
    "У межах, дозволених законом, Varnolo надається без будь-яких гарантій, а "
    "автори не несуть відповідальності за шкоду, завдану внаслідок його "
    "використання.\n";

}  // namespace

// Codes are matched exactly and there is no fallback: "pl" is found, "pl_PL" is not. Because the
// map is const, operator[] cannot be used on it; find() gives end() for an unknown code and at()
// throws std::out_of_range, so the caller has to decide which language stands in.
const std::map<std::string, std::string>& licenses()
{
    // Built once, on the first call, and C++ guarantees that this happens only once even if
    // several threads call together. Nine codes share eight texts, and "en_US" and "en_UK" each
    // get their own std::string copy of the English one. Iteration follows the sorted keys, not
    // the order written here: "de_DE" comes first and "uk_UA" last. A new language needs both a
    // constant above and a row here, since a constant without a row cannot be reached.
    static const std::map<std::string, std::string> texts = {
        {"pl", text_pl},
        {"en_US", text_en},
        {"en_UK", text_en},
        {"de_DE", text_de},
        {"it_IT", text_it},
        {"fr_FR", text_fr},
        {"es_ES", text_es},
        {"pt_BR", text_pt_BR},
        {"uk_UA", text_uk},
    };
    // The reference stays valid until static objects are destroyed at program exit, so callers can
    // keep it, or a reference to one text, without copying.
    return texts;
}
