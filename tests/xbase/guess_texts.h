// Words of the kinds that tables of the source programs hold (names, places,
// goods, bookkeeping words), in the languages the code-page guess knows and
// in three it does not (Greek, Hebrew and Arabic, written in the DOS pages
// 737, 862 and 720, which the reader has no tables for), and the encoding of
// text into any of those pages. Shared by the guess's case tests and its
// calibration.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dbf_writer.h"

namespace guess_texts {

// Each language below is one such record, held as a static inside an inline function. The header
// can therefore go into several test files and still give the whole program one copy, built on
// first call. References and pointers to it stay valid to the end of the program, so callers may
// keep them but must not delete them.
struct Language {
  const char* name;
  // UTF-8, in ordinary spelling. An entry may hold a space ("Zielona Góra") or only ASCII letters
  // ("Nowak"), so a caller can't count on a high byte in each entry.
  std::vector<std::string> words;
  // The same word gives different bytes in each of these pages, so a sample must be encoded for
  // one page at a time. The numbers are those that EncodeText takes.
  std::vector<int> pages;  // the pages that hold its letters
};

// Words differ in how much they tell. The ó of "Kraków" is byte 0xA2 in both 852 and 620, so that
// word can't separate the two. The ą of "mąka" is 0x86 in 620, which 852 reads as ć, so both
// readings are Polish letters and one such word leaves the guess unsure. Keep words with several
// different letters, such as "Żółć", in the list beside these.
inline const Language& Polish() {
  static const Language l{
      "Polish",
      {"Józef", "Wąsik", "Łukasz", "Żółć", "Małgorzata", "Dąbrowska", "Śliwińska", "Grzegorz", "Kowalski",
       "Wiśniewski", "Wójcik", "Kamiński", "Zieliński", "Szymański", "Woźniak", "Kozłowski", "Jankowski", "Mazur",
       "Król", "Jabłoński", "Wróbel", "Stępień", "Górski", "Bąk", "Włodarczyk", "Sokołowski", "Kaźmierczak",
       "Głowacki", "Kołodziej", "Ziółkowski", "Brzeziński", "Nowak", "Krawczyk", "Sikora", "Łódź", "Kraków",
       "Gdańsk", "Poznań", "Wrocław", "Białystok", "Częstochowa", "Toruń", "Rzeszów", "Zielona Góra",
       "Świętochłowice", "Chorzów", "Żyrardów", "Głogów", "Włocławek", "Elbląg", "Płock", "Słupsk", "Nowy Sącz",
       "Jelenia Góra", "Mysłowice", "Piła", "Zamość", "Łomża", "Żory", "Ełk", "Sprzedaż", "mebli", "zakup",
       "drewna", "naprawa", "krzeseł", "zapłacono", "przelewem", "termin", "opłata", "energię", "elektryczną",
       "usługa", "księgowa", "miesiąc", "styczeń", "kwiecień", "czerwiec", "sierpień", "wrzesień", "październik",
       "grudzień", "faktura", "korygująca", "zwrot", "towaru", "ulica", "osiedle", "spółka", "cywilna", "jawna",
       "przedsiębiorstwo", "handlowe", "usługowe", "zakład", "hurtownia", "sklep", "spożywczy", "piekarnia",
       "warsztat", "przewóz", "osób", "materiały", "budowlane", "części", "wynagrodzenie", "podatek", "należny",
       "zaliczka", "rozliczenie", "kwota", "płatność", "gotówką", "kartą", "dostawa", "odbiór", "własny",
       "magazyn", "główny", "oddział", "siedziba", "doradztwo", "szkolenie", "pracowników", "służbowy",
       "paliwo", "ścieki", "śmieci", "czynsz", "dzierżawa", "lokalu", "użytkowego", "remont", "ścian",
       "wymiana", "żaluzje", "płytki", "łazienkowe", "sprzęt", "długopisy", "książki", "żywność", "słodycze",
       "warzywa", "mięso", "wędliny", "mąka", "środki", "czystości", "odzież", "obuwie", "nasiona", "źródło"},
      {852, 620, 1250}};
  return l;
}

// Two languages share one list because they share the pages and most of the letters. The Slovak
// words near the end bring in ľ, ô and ä ("ľudia", "dôvod", "mäso"), which the Czech words before
// them hardly use.
inline const Language& CzechSlovak() {
  static const Language l{
      "Czech or Slovak",
      {"Praha", "Plzeň", "České Budějovice", "Hradec Králové", "Ústí nad Labem", "Liberec", "řeka", "dům", "město",
       "náměstí", "společnost", "ručením", "omezeným", "účet", "zboží", "služby", "děkujeme", "příliš",
       "žluťoučký", "kůň", "Dvořák", "Novotný", "Dvořáková", "Černý", "Procházka", "Kučera", "Veselý", "Horák",
       "Němec", "Pospíšil", "Hájek", "Jelínek", "Král", "Růžička", "Beneš", "Sedláček", "Doležal", "Kolář",
       "Navrátil", "Čermák", "Vaněk", "Blažek", "Kříž", "Kovář", "Bartoš", "Vlček", "Kopecký", "Šimek",
       "Konečný", "Malý", "Štěpánek", "Staněk", "Dostál", "Šťastný", "Mareš", "Sýkora", "Tichý", "Bláha",
       "Říha", "Ševčík", "Bureš", "Hruška", "Mašek", "Pavlík", "Hrubý", "Kratochvíl", "Šindelář", "Kubíček",
       "Bratislava", "Košice", "Žilina", "Nitra", "Trenčín", "ľudia", "dôvod", "mäso", "vrch", "firma"},
      {852, 1250}};
  return l;
}

// The letters ő and ű ("Győr", "Szűcs") tie this list to 852 and 1250. Its á, é, ö and ü also
// exist in 437 and 850, so words with only those letters say little about the page.
inline const Language& Hungarian() {
  static const Language l{
      "Hungarian",
      {"Budapest", "Győr", "Pécs", "Szeged", "Debrecen", "Kecskemét", "Székesfehérvár", "Nyíregyháza",
       "Szombathely", "Veszprém", "Tatabánya", "Kaposvár", "Békéscsaba", "Érd", "Dunaújváros", "Kovács", "Tóth",
       "Szabó", "Horváth", "Molnár", "Németh", "Takács", "Juhász", "Mészáros", "Oláh", "Rácz", "Szilágyi",
       "Török", "Fehér", "Balázs", "Gál", "Szűcs", "Pintér", "Bíró", "Király", "László", "Bogdán", "Sándor",
       "Váradi", "Fülöp", "Hegedűs", "Deák", "Bálint", "Illés", "Pál", "Szőke", "Fábián", "Vörös", "Bognár",
       "Jónás", "Halász", "Máté", "Székely", "Gáspár", "Pásztor", "Dudás", "Orbán", "Virág", "Soós", "Tamás",
       "számla", "fizetés", "dátum", "összeg", "adó", "termék", "szolgáltatás", "ügyfél", "szállító", "raktár",
       "üzlet", "pénztár", "kft", "utca", "kerület"},
      {852, 1250}};
  return l;
}

// The few letters outside ASCII here (ä, ö, ü, ß) are in all five pages. 437, 850 and 852 even
// give them the same bytes, ü being 0x81 in each, so German text alone can't tell those three
// apart. A test should compare the decoded text, not the page number.
inline const Language& German() {
  static const Language l{
      "German",
      {"Müller", "Straße", "Bäckerei", "Schön", "Köln", "Größe", "Lieferung", "für", "Grüße", "Rechnung",
       "Gebühr", "Überweisung", "Zahlung", "Büro", "Gerät", "Schlüssel", "Düsseldorf", "München", "Nürnberg",
       "Würzburg", "Lübeck", "Mädchen", "Häuser", "Bürger", "Öl", "Kühlschrank", "Brötchen", "Käse", "Gemüse",
       "Getränke", "Schröder", "Schäfer", "Krüger", "Jäger", "Hoffmann", "Schmidt", "Fischer", "Weber", "Wagner",
       "Becker", "Schulz", "Koch", "Richter", "Klein", "Wolf", "Neumann", "Schwarz", "Zimmermann", "Braun",
       "Hofmann", "Hartmann", "Lange", "Werner", "Krause", "Lehmann", "Köhler", "Maier", "Möller", "Günther",
       "Görlitz", "Lieferschein", "Überstunden", "Kündigung", "Versicherung", "Gesellschaft", "beschränkter",
       "Haftung", "Straßenbahn", "Fußweg", "Spülmaschine", "Bürostühle", "Kaufmann", "Außendienst"},
      {437, 850, 852, 620, 1250}};
  return l;
}

// The è, ê and à of these words are missing from 852, which reads their bytes as other letters: ê
// is 0x88 in 437 and 850, and 852 takes that for ł, turning "forêt" into "forłt".
inline const Language& French() {
  static const Language l{
      "French",
      {"Société", "Générale", "rue", "Genève", "Crème", "brûlée", "café", "Hôtel", "côté", "église", "été",
       "élève", "français", "garçon", "façade", "château", "forêt", "hôpital", "théâtre", "première",
       "deuxième", "très", "où", "là", "déjà", "après", "même", "être", "fenêtre", "maître", "naïve", "Noël",
       "Lefèvre", "Bérénice", "Hélène", "Jérôme", "Frédéric", "Cécile", "Thérèse", "Benoît", "Françoise",
       "Clément", "Léon", "Gérard", "Michèle", "Renée", "André", "René", "Dupré", "Ménard", "Besançon",
       "Orléans", "Nîmes", "Périgueux", "Saint-Étienne", "Montréal", "Québec", "facture", "réglée", "payée",
       "reçu", "numéro", "accès", "entrée", "sortie", "matériel", "électricité", "fournitures", "dépôt"},
      {437, 850}};
  return l;
}

// The ñ is 0xA4 in 437 and 850. 852 reads that byte as Ą and 620 as ń, so "España" becomes
// "Espańa" in 620, which looks like plausible Polish. That makes these words a good trial of how
// well the guess separates languages.
inline const Language& Southern() {
  static const Language l{
      "Spanish, Portuguese or Italian",
      {"España", "señor", "niño", "año", "mañana", "corazón", "información", "teléfono", "dirección", "número",
       "compañía", "pequeño", "jamón", "está", "así", "también", "además", "Málaga", "León", "Córdoba",
       "Cádiz", "Logroño", "García", "Martínez", "Rodríguez", "Fernández", "López", "Sánchez", "Pérez",
       "Gómez", "Muñoz", "Jiménez", "Hernández", "Díaz", "Álvarez", "Gutiérrez", "Ibáñez", "Núñez", "Peña",
       "Castaño", "crédito", "débito", "factura", "código", "artículo", "depósito", "città", "perché", "più",
       "così", "università", "caffè", "società", "attività", "qualità", "Niccolò", "Forlì", "Cantù"},
      {437, 850}};
  return l;
}

// The ø rules out 437, where its 850 byte, 0x9B, is the cent sign: "Bodø" would read as "Bod¢".
inline const Language& Nordic() {
  static const Language l{
      "Danish, Norwegian or Swedish",
      {"Malmö", "Göteborg", "Västerås", "Norrköping", "Jönköping", "Umeå", "Gävle", "Borås", "Södertälje",
       "Växjö", "Örebro", "Luleå", "Åström", "Ängström", "Öberg", "Sjöberg", "Lindström", "Bäckström",
       "Håkansson", "Jönsson", "Lundgren", "faktura", "betalning", "företag", "försäljning", "kvitto", "lön",
       "avgift", "kostnad", "välkommen", "tjänster", "gata", "vägen", "torget", "hälsning", "måndag",
       "tisdag", "lördag", "söndag", "Århus", "Ålborg", "Ærø", "Hæstrup", "Næstved", "blåbær", "æble",
       "Sørensen", "Jørgensen", "Ålesund", "Bodø", "Tromsø", "Førde", "Lærdal", "Kjøbenhavn"},
      {850}};
  return l;
}

// Unlike the Latin lists, these words consist of Cyrillic letters throughout, so nearly every byte
// of a sample is a high byte. Words with ё ("счёт", "Семёнов") matter because that letter lies
// outside the main run of the alphabet and takes a branch of its own in Capitals.
inline const Language& Russian() {
  static const Language l{
      "Russian",
      {"Общество", "с", "ограниченной", "ответственностью", "улица", "Ленина", "дом", "Москва",
       "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань", "Нижний", "Новгород", "Челябинск",
       "Самара", "Омск", "Уфа", "Красноярск", "Пермь", "Воронеж", "Волгоград", "Поставка", "товара", "Иванов",
       "Иван", "Иванович", "Петров", "Сидоров", "Смирнов", "Кузнецов", "Попов", "Васильев", "Соколов",
       "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков", "Алексеев", "Лебедев", "Семёнов", "Егоров",
       "Павлов", "Козлов", "Степанов", "Николаев", "Орлов", "Андреев", "Макаров", "Никитин", "Захаров",
       "Зайцев", "Соловьёв", "Борисов", "Яковлев", "Григорьев", "Романов", "Сергеев", "Фролов", "Жуков",
       "Щербаков", "Шишкин", "Чернышёв", "продажа", "покупка", "счёт", "оплата", "доставка", "товар",
       "услуга", "склад", "магазин", "отдел", "бухгалтерия", "договор", "сумма", "налог", "рубль", "копейка",
       "поставщик", "покупатель", "клиент", "заказ", "накладная", "акт", "работа", "ремонт", "транспорт",
       "масло", "бензин", "хлеб", "молоко", "сахар", "мука", "соль", "Александрович", "Сергеевна"},
      {866, 1251}};
  return l;
}

// The languages the guess models.
inline std::vector<const Language*> ModelledLanguages() {
  // The vector is new on each call, but its pointers lead to the shared statics above. A new
  // language reaches the callers of this function only once it is added here. The foreign scripts
  // stay out, since the guess must claim no language for them.
  return {&Polish(), &CzechSlovak(), &Hungarian(), &German(), &French(), &Southern(), &Nordic(), &Russian()};
}

// Words without a letter outside ASCII, as tables hold them beside the
// others: abbreviations, numbers, codes, names written without diacritics.
inline const std::vector<std::string>& AsciiWords() {
  // Keep these entries pure ASCII. Bytes below 0x80 read the same in every page the reader knows,
  // so these words dilute a sample without favouring a page. A single accented letter here would
  // turn filler into evidence.
  static const std::vector<std::string> w = {
      "Sp.", "z", "o.o.", "ul.", "nr", "FV", "12/2024", "1/03/2023", "S.A.", "GmbH", "Ltd", "Firma", "ABC",
      "123", "45", "-", "PZ", "WZ", "KP", "KW", "tel.", "fax", "NIP", "525-000-00-00", "00-024", "31-858",
      "Invoice", "Stolbud", "Kowal", "Marek", "Anna", "Jan", "Adam", "Piotr", "Tomasz", "Ewa", "Maria",
      "Warszawa", "Opole", "Lublin", "Radom", "Kielce", "Bytom", "Gliwice", "Zabrze", "Tychy", "Katowice",
      "Sopot", "Gdynia", "Olsztyn", "Legnica", "Kalisz", "Koszalin", "Tarnow", "Siedlce", "Pruszkow",
      "razem", "suma", "uwagi", "brak", "serwis", "produkt", "klient", "dostawca", "towar", "transport"};
  return w;
}

// The texts of a language that no page of the reader holds, written in a
// DOS page of its own.
struct ForeignScript {
  const char* name;
  // EncodeForeign doesn't consult this number. It goes by the byte pairs below, because the reader
  // has no table to look the page up in.
  int code_page;  // 737, 862, 720
  std::vector<std::string> words;
  // Holds the letters the words need, not the whole page. ASCII is left out because EncodeForeign
  // copies it before searching here. A new word with a further letter needs its pair added as
  // well, or encoding it throws.
  std::vector<std::pair<std::uint32_t, unsigned char>> bytes;  // code point -> byte
};

// Order matters: the reading test takes element 0 as Greek, so new scripts belong at the end. The
// table test joins neighbouring words in pairs to fill a column of 40 bytes, which leaves out the
// last word of a list of odd length.
inline const std::vector<ForeignScript>& ForeignScripts() {
  // The bytes are listed pair by pair because they don't always follow the code points. Greek
  // final sigma, U+03C2, is 0xAA while U+03C3 is 0xA9, and the Arabic letters jump from 0xAD to
  // 0xE0. Only the Hebrew ones run evenly, from U+05D0 at 0x80 to U+05EA at 0x9A.
  static const std::vector<ForeignScript> scripts = {
      {"Greek",
       737,
       {"Αθήνα", "Θεσσαλονίκη", "εταιρεία", "οδός", "Παπαδόπουλος", "Γεωργίου", "Νικολάου", "τιμολόγιο",
        "πώληση", "αγορά", "λογαριασμός", "πληρωμή", "ημερομηνία", "ποσό", "φόρος", "προϊόν", "υπηρεσία",
        "πελάτης", "προμηθευτής", "αποθήκη", "κατάστημα", "ταμείο", "Πειραιάς", "Πάτρα", "Ηράκλειο", "Λάρισα",
        "Βόλος", "Ιωάννινα", "Καβάλα", "Χανιά", "Σέρρες", "Ρόδος", "Δράμα", "Κοζάνη", "Καλαμάτα", "Τρίκαλα",
        "Λαμία", "Κέρκυρα", "Ξάνθη", "Καρδίτσα", "ΑΘΗΝΑ", "ΕΤΑΙΡΕΙΑ", "Ερμού", "Αλεξανδρόπουλος",
        "Δημητρίου", "Κωνσταντίνου", "μηνιαία", "ενοικίου"},
       {{0x0391, 0x80}, {0x0392, 0x81}, {0x0393, 0x82}, {0x0394, 0x83}, {0x0395, 0x84}, {0x0397, 0x86},
        {0x0398, 0x87}, {0x0399, 0x88}, {0x039A, 0x89}, {0x039B, 0x8A}, {0x039D, 0x8C}, {0x039E, 0x8D},
        {0x039F, 0x8E}, {0x03A0, 0x8F}, {0x03A1, 0x90}, {0x03A3, 0x91}, {0x03A4, 0x92}, {0x03A7, 0x95},
        {0x03AC, 0xE1}, {0x03AD, 0xE2}, {0x03AE, 0xE3}, {0x03AF, 0xE5}, {0x03B1, 0x98}, {0x03B2, 0x99},
        {0x03B3, 0x9A}, {0x03B4, 0x9B}, {0x03B5, 0x9C}, {0x03B6, 0x9D}, {0x03B7, 0x9E}, {0x03B8, 0x9F},
        {0x03B9, 0xA0}, {0x03BA, 0xA1}, {0x03BB, 0xA2}, {0x03BC, 0xA3}, {0x03BD, 0xA4}, {0x03BE, 0xA5},
        {0x03BF, 0xA6}, {0x03C0, 0xA7}, {0x03C1, 0xA8}, {0x03C2, 0xAA}, {0x03C3, 0xA9}, {0x03C4, 0xAB},
        {0x03C5, 0xAC}, {0x03C6, 0xAD}, {0x03C9, 0xE0}, {0x03CA, 0xE4}, {0x03CC, 0xE6}, {0x03CD, 0xE7},
        {0x03CE, 0xE9}}},
      {"Hebrew",
       862,
       {"תל", "אביב", "ירושלים", "חיפה", "חברה", "בעמ", "רחוב", "הרצל", "כהן", "לוי", "מזרחי", "פרץ", "ביטון",
        "דהן", "אברהם", "פרידמן", "מלכה", "אזולאי", "כץ", "יוסף", "דוד", "עמר", "אוחיון", "חדד", "גבאי",
        "שפירא", "אלון", "חשבונית", "מכירה", "קנייה", "תשלום", "תאריך", "סכום", "מס", "מוצר", "שירות",
        "לקוח", "ספק", "מחסן", "חנות", "קופה", "באר", "שבע", "נתניה", "אשדוד", "ראשון", "לציון", "פתח",
        "תקווה", "חולון", "בני", "ברק", "רמת", "גן", "רחובות", "אשקלון", "בת", "ים", "הרצליה", "כפר", "סבא"},
       {{0x05D0, 0x80}, {0x05D1, 0x81}, {0x05D2, 0x82}, {0x05D3, 0x83}, {0x05D4, 0x84}, {0x05D5, 0x85},
        {0x05D6, 0x86}, {0x05D7, 0x87}, {0x05D8, 0x88}, {0x05D9, 0x89}, {0x05DA, 0x8A}, {0x05DB, 0x8B},
        {0x05DC, 0x8C}, {0x05DD, 0x8D}, {0x05DE, 0x8E}, {0x05DF, 0x8F}, {0x05E0, 0x90}, {0x05E1, 0x91},
        {0x05E2, 0x92}, {0x05E3, 0x93}, {0x05E4, 0x94}, {0x05E5, 0x95}, {0x05E6, 0x96}, {0x05E7, 0x97},
        {0x05E8, 0x98}, {0x05E9, 0x99}, {0x05EA, 0x9A}}},
      {"Arabic",
       720,
       {"شركة", "شارع", "القاهرة", "الإسكندرية", "الرياض", "جدة", "دبي", "عمان", "بيروت", "دمشق", "بغداد",
        "محمد", "أحمد", "علي", "حسن", "حسين", "إبراهيم", "عبد", "الله", "يوسف", "خالد", "فاتورة", "بيع",
        "شراء", "دفع", "تاريخ", "مبلغ", "ضريبة", "منتج", "خدمة", "عميل", "مورد", "مستودع", "متجر", "صندوق"},
       {{0x0621, 0x98}, {0x0623, 0x9A}, {0x0625, 0x9D}, {0x0627, 0x9F}, {0x0628, 0xA0}, {0x0629, 0xA1},
        {0x062A, 0xA2}, {0x062C, 0xA4}, {0x062D, 0xA5}, {0x062E, 0xA6}, {0x062F, 0xA7}, {0x0631, 0xA9},
        {0x0633, 0xAB}, {0x0634, 0xAC}, {0x0635, 0xAD}, {0x0636, 0xE0}, {0x0639, 0xE3}, {0x063A, 0xE4},
        {0x0641, 0xE5}, {0x0642, 0xE7}, {0x0643, 0xE8}, {0x0644, 0xE9}, {0x0645, 0xEA}, {0x0646, 0xEB},
        {0x0647, 0xEC}, {0x0648, 0xED}, {0x064A, 0xEF}}},
  };
  return scripts;
}

// UTF-8 text in one of the foreign scripts' pages (ASCII as it is).
inline std::string EncodeForeign(const std::string& utf8, const ForeignScript& script) {
  std::string out;
  // No step in the loop header: ASCII advances by one byte and a letter by its whole length, so
  // the index always stands on the first byte of a character. The input must be well-formed UTF-8.
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Lead bytes below 0xE0 start two-byte characters and the others are taken as three-byte ones.
    // Four-byte characters are not provided for.
    const std::size_t length = c < 0xE0 ? 2 : 3;
    std::uint32_t cp = length == 2 ? (c & 0x1Fu) : (c & 0x0Fu);
    // Each further byte adds six bits. For Α, stored as CE 91, the lead leaves 0x0E, and 0x0E
    // shifted by six plus 0x11 gives 0x391, which the Greek table turns into byte 0x80.
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += length;
    bool found = false;
    for (const auto& [point, byte] : script.bytes) {
      if (point == cp) {
        out += static_cast<char>(byte);
        found = true;
        break;
      }
    }
    // Fails loudly instead of dropping the letter or putting in a question mark, since either
    // would quietly change the sample under test. All the points in the tables are below U+0800,
    // so a three-byte character such as a typographic quote ends here too.
    if (!found) throw std::invalid_argument(std::string("no byte for a letter of ") + script.name);
  }
  return out;
}

// Upper case, for the words of the modelled languages (what the reader's
// pages hold): ASCII, Latin-1, Latin Extended-A and Cyrillic.
inline std::string Capitals(const std::string& utf8) {
  // The result has as many bytes as the input, because every change below keeps a two-byte letter
  // a two-byte letter. It may not fit the same code page, though: 437 has è but no È, so "CRÈME"
  // can't be written there although "Crème" can.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      ++i;
      continue;
    }
    // Everything outside ASCII is taken as a two-byte character, which covers U+0080 to U+07FF and
    // so all the modelled alphabets. Text with three-byte characters must not be passed in.
    std::uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    // In Latin-1 a capital stands 0x20 below its small letter: ó, U+00F3, becomes Ó, U+00D3. The
    // division sign U+00F7 lies among the letters but has no capital. ß (U+00DF) and ÿ (U+00FF)
    // fall outside the range and stay as they are, as ß has no single capital in these pages and
    // that of ÿ lies elsewhere.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
      cp -= 0x20;
    } else if (cp >= 0x100 && cp <= 0x17F) {
      // Latin Extended-A sets each capital just before its small letter. Mostly the capital is
      // even, but in these two runs it is odd: Ł is U+0141 and ł U+0142, whereas Ą is U+0104 and ą
      // U+0105.
      const bool odd_upper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
      // Only the small letter of a pair moves down by one, so capitals pass unchanged. Without
      // their exceptions ŉ (U+0149) and ſ (U+017F), which have no capital just before them, would
      // turn into ň and ž.
      if (cp != 0x138 && cp != 0x149 && cp != 0x17F && (odd_upper ? cp % 2 == 0 : cp % 2 == 1)) --cp;
    } else if (cp >= 0x430 && cp <= 0x44F) {
      cp -= 0x20;
    } else if (cp >= 0x450 && cp <= 0x45F) {
      // The Cyrillic letters after я keep their capitals 0x50 lower, not 0x20: ё, U+0451, becomes
      // Ё, U+0401.
      cp -= 0x50;
    }
    // Two bytes always suffice, as no branch takes a letter below U+00C0. Ł, U+0141, goes out as
    // C5 81.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace guess_texts
