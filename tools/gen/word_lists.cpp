/*
 * Provides the fixed word lists the generator draws names, places, firm words, car makes and
 * remarks from. Each function builds its list as a function-local static on the first call and
 * returns a reference to it, so later calls get the same vector and the reference stays valid to
 * the end of the program. Names, villages, firm words and car makes are upper case without
 * diacritics, while streets and remarks are in mixed case. None of the lists is empty.
 */
#include "gen/word_lists.h"

namespace zavira::gen {

// Family names. Any of them can be paired with a name from maleNames or femaleNames.
const std::vector<std::string>& surnames() {
    static const std::vector<std::string> words{
        "POPESCU",  "IONESCU",   "POPA",           "POP",       "RADU",       "DUMITRU",
        "STAN",     "STOICA",    "GHEORGHE",       "MATEI",     "CONSTANTIN", "RUSU",
        "MIHAI",    "MARIN",     "TUDOR",          "DINU",      "ENACHE",     "LUPU",
        "ANGHEL",   "NISTOR",    "FLOREA",         "BARBU",     "ILIE",       "NEAGU",
        "OPREA",    "SERBAN",    "TOMA",           "CRISTEA",   "ZAHARIA",    "DOBRE",
        "VOICU",    "SAVA",      "COSTEA",         "NICOLAE",   "PETRE",      "MUNTEANU",
        "DRAGOMIR", "BALAN",     "MOLDOVAN",       "CIOBANU",   "OLTEANU",    "STANCIU",
        "MANEA",    "PREDA",     "PAUN",           "BADEA",     "ALBU",       "ANDREI",
        "ROTARU",   "NITU",      "URSU",           "VLAD",      "COMAN",      "SIMION",
        "IORDACHE", "CRACIUN",   "BUCUR",          "MOCANU",    "POPOVICI",   "FILIP",
        "GHITA",    "NEGRU",     "ARSENE",         "COJOCARU",  "MARINESCU",  "DUMITRESCU",
        "STANESCU", "UNGUREANU", "TANASE",         "PAVEL",     "IVAN",       "CHIRILA",
        "MIRON",    "BOGDAN",    "DRAGHICI",       "FRATILA",   "LAZAR",      "OANCEA",
        "TOADER",   "VASILESCU", "CONSTANTINESCU", "GEORGESCU", "BRATU",      "DAVID"};
    return words;
}

// Male given names in upper case. Some of them, such as GHEORGHE and CONSTANTIN, also appear among
// the surnames.
const std::vector<std::string>& maleNames() {
    static const std::vector<std::string> words{
        "ION",       "GHEORGHE", "VASILE",   "CONSTANTIN", "NICOLAE",  "DUMITRU", "MIHAI",
        "ALEXANDRU", "IOAN",     "STEFAN",   "PETRE",      "GRIGORE",  "MARIN",   "ANDREI",
        "ADRIAN",    "DANIEL",   "FLORIN",   "MARIUS",     "COSTEL",   "VIOREL",  "ILIE",
        "NECULAI",   "AUREL",    "CRISTIAN", "DORIN",      "EMIL",     "GABRIEL", "LUCIAN",
        "OVIDIU",    "RADU",     "SORIN",    "TUDOR",      "VALENTIN", "VICTOR",  "CATALIN",
        "CORNEL",    "DAN",      "EUGEN",    "IULIAN",     "PAUL"};
    return words;
}

// Female given names in upper case, in the same plain-letter spelling as the other name lists.
const std::vector<std::string>& femaleNames() {
    static const std::vector<std::string> words{
        "MARIA",    "ELENA",    "IOANA",    "ANA",      "GEORGETA",  "FLOAREA",   "ECATERINA",
        "VASILICA", "MARIANA",  "DOINA",    "RODICA",   "ELISABETA", "CONSTANTA", "AURELIA",
        "VIORICA",  "LUMINITA", "DANIELA",  "GABRIELA", "MIHAELA",   "CRISTINA",  "ALINA",
        "ANDREEA",  "MONICA",   "NICOLETA", "CAMELIA",  "STEFANIA",  "ILEANA",    "VERONICA",
        "ZOITA",    "PAULINA",  "SILVIA",   "EMILIA",   "LENUTA",    "TUDORA",    "AURORA",
        "LIGIA",    "CORNELIA", "ADRIANA",  "CARMEN",   "DOMNICA"};
    return words;
}

// Village names. Some of them contain a space, so a name cannot be treated as a single word.
const std::vector<std::string>& villageNames() {
    static const std::vector<std::string> words{
        "VALEA MARE", "DEALU MARE", "POIANA",  "LUNCA",    "SATU NOU", "BRADET",
        "FANTANELE",  "GROPENI",    "MAGURA",  "RACOVITA", "CRANGU",   "SLOBOZIA",
        "BUDEASA",    "PIETROSU",   "MOSTENI", "CATUNU",   "ZAVOI",    "BALTA",
        "CIRESU",     "STEJARU",    "FAGETU",  "OBARSIA",  "PADURENI", "VALENI"};
    return words;
}

// Street names in mixed case, unlike the upper-case place names.
const std::vector<std::string>& streetNames() {
    static const std::vector<std::string> words{
        "Principala", "Bisericii", "Scolii",   "Morii",  "Garii",     "Livezii",  "Campului",
        "Florilor",   "Izvorului", "Viilor",   "Teilor", "Salciilor", "Pacii",    "Unirii",
        "Libertatii", "Eroilor",   "Dealului", "Vaii",   "Fantanii",  "Primariei"};
    return words;
}

// Short words in upper case that firm names can be put together from.
const std::vector<std::string>& firmWords() {
    static const std::vector<std::string> words{
        "AGRO",  "AGROMEC", "COMPREST",    "CONSTRUCT", "TRANS", "SERV",  "FOREST",
        "LACTO", "MOBILA",  "PANIFICATIE", "COM",       "FERMA", "TEHNO", "VIVA",
        "NOVA",  "ALFA",    "MEDIA",       "STAR",      "GRUP",  "IMPEX", "BIO"};
    return words;
}

// County names, each paired with the integer stored beside it.
const std::vector<County>& counties() {
    static const std::vector<County> list{
        {"ALBA", 1},   {"ARGES", 3},    {"BACAU", 4},      {"BIHOR", 5},   {"BRASOV", 8},
        {"BUZAU", 10}, {"CLUJ", 12},    {"DAMBOVITA", 15}, {"DOLJ", 16},   {"GORJ", 18},
        {"IASI", 22},  {"MURES", 26},   {"NEAMT", 27},     {"OLT", 28},    {"PRAHOVA", 29},
        {"SIBIU", 32}, {"SUCEAVA", 33}, {"TELEORMAN", 34}, {"VASLUI", 37}, {"VALCEA", 38}};
    return list;
}

// DACIA is listed three times, so a uniform pick over this list yields it three times as often as
// any other make.
const std::vector<std::string>& carMakes() {
    static const std::vector<std::string> words{
        "DACIA", "DACIA",  "DACIA",   "VOLKSWAGEN", "OPEL",    "FORD",  "RENAULT",
        "SKODA", "AUDI",   "BMW",     "MERCEDES",   "PEUGEOT", "FIAT",  "TOYOTA",
        "ARO",   "OLTCIT", "CITROEN", "SEAT",       "HYUNDAI", "NISSAN"};
    return words;
}

// Remark sentences in mixed case; one of them contains a law number and a slash.
const std::vector<std::string>& remarks() {
    static const std::vector<std::string> words{"Veteran de razboi",
                                                "Revolutionar, Legea 341/2004",
                                                "Persoana cu handicap grav",
                                                "Plecat in strainatate",
                                                "Decedat, mostenitori neidentificati",
                                                "Dosar in executare silita"};
    return words;
}

}  // namespace zavira::gen
