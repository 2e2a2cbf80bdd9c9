/*
 * Holds the currency that amounts are shown in, and the table of countries it is chosen from. One
 * CurrencyState object serves the whole program: load_currency_from_db fills it from the stored
 * settings, save_currency_to_db writes the settings first and the object second, and get_currency
 * reads it. find_currency_option turns a country name into the row whose three values a caller can
 * then save. Loading tolerates errors because the defaults remain usable, whereas saving passes
 * them on.
 */
#include "session/currency.h"

#include <iostream>

#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"

namespace bunkhold::session {

// The country name is the only unique key here. Codes repeat (XCD stands in six rows) and so do
// symbols ("CFA" serves both XOF and XAF, "C$" both Canada and Nicaragua), so neither can be
// traced back to a country. The size is fixed in the header as well: a row too many does not
// compile, but a row too few leaves an entry of null pointers, which find_currency_option would
// compare against. Change the count in both places with the rows. The outer braces are for
// std::array, the next pair for the array inside it.
const std::array<CurrencyOption, 193> CURRENCY_OPTIONS = {{
    {"Afghanistan", "AFN", "؋"},
    {"Albania", "ALL", "L"},
    {"Algeria", "DZD", "دج"},
    {"Andorra", "EUR", "€"},
    {"Angola", "AOA", "Kz"},
    {"Antigua and Barbuda", "XCD", "EC$"},
    {"Argentina", "ARS", "$"},
    {"Armenia", "AMD", "֏"},
    {"Australia", "AUD", "A$"},
    {"Austria", "EUR", "€"},
    {"Azerbaijan", "AZN", "₼"},
    {"Bahamas", "BSD", "B$"},
    {"Bahrain", "BHD", ".د.ب"},
    {"Bangladesh", "BDT", "৳"},
    {"Barbados", "BBD", "Bds$"},
    {"Belarus", "BYN", "Br"},
    {"Belgium", "EUR", "€"},
    {"Belize", "BZD", "BZ$"},
    {"Benin", "XOF", "CFA"},
    {"Bhutan", "BTN", "Nu."},
    {"Bolivia", "BOB", "Bs."},
    {"Bosnia and Herzegovina", "BAM", "KM"},
    {"Botswana", "BWP", "P"},
    {"Brazil", "BRL", "R$"},
    {"Brunei", "BND", "B$"},
    {"Bulgaria", "BGN", "лв"},
    {"Burkina Faso", "XOF", "CFA"},
    {"Burundi", "BIF", "FBu"},
    {"Cabo Verde", "CVE", "Esc"},
    {"Cambodia", "KHR", "៛"},
    {"Cameroon", "XAF", "CFA"},
    {"Canada", "CAD", "C$"},
    {"Central African Republic", "XAF", "CFA"},
    {"Chad", "XAF", "CFA"},
    {"Chile", "CLP", "$"},
    {"China", "CNY", "¥"},
    {"Colombia", "COP", "$"},
    {"Comoros", "KMF", "CF"},
    {"Congo (Brazzaville)", "XAF", "CFA"},
    {"Congo (Kinshasa)", "CDF", "FC"},
    {"Costa Rica", "CRC", "₡"},
    {"Croatia", "EUR", "€"},
    {"Cuba", "CUP", "$MN"},
    {"Cyprus", "EUR", "€"},
    {"Czech Republic", "CZK", "Kč"},
    {"Denmark", "DKK", "kr"},
    {"Djibouti", "DJF", "Fdj"},
    {"Dominica", "XCD", "EC$"},
    {"Dominican Republic", "DOP", "RD$"},
    {"Ecuador", "USD", "$"},
    {"Egypt", "EGP", "£"},
    {"El Salvador", "USD", "$"},
    {"Equatorial Guinea", "XAF", "CFA"},
    {"Eritrea", "ERN", "Nfk"},
    {"Estonia", "EUR", "€"},
    {"Eswatini", "SZL", "E"},
    {"Ethiopia", "ETB", "Br"},
    {"Fiji", "FJD", "FJ$"},
    {"Finland", "EUR", "€"},
    {"France", "EUR", "€"},
    {"Gabon", "XAF", "CFA"},
    {"Gambia", "GMD", "D"},
    {"Georgia", "GEL", "₾"},
    {"Germany", "EUR", "€"},
    {"Ghana", "GHS", "₵"},
    {"Greece", "EUR", "€"},
    {"Grenada", "XCD", "EC$"},
    {"Guatemala", "GTQ", "Q"},
    {"Guinea", "GNF", "FG"},
    {"Guinea-Bissau", "XOF", "CFA"},
    {"Guyana", "GYD", "G$"},
    {"Haiti", "HTG", "G"},
    {"Honduras", "HNL", "L"},
    {"Hungary", "HUF", "Ft"},
    {"Iceland", "ISK", "kr"},
    {"India", "INR", "₹"},
    {"Indonesia", "IDR", "Rp"},
    {"Iran", "IRR", "﷼"},
    {"Iraq", "IQD", "ع.د"},
    {"Ireland", "EUR", "€"},
    {"Italy", "EUR", "€"},
    {"Jamaica", "JMD", "J$"},
    {"Japan", "JPY", "¥"},
    {"Jordan", "JOD", "JD"},
    {"Kazakhstan", "KZT", "₸"},
    {"Kenya", "KES", "KSh"},
    {"Kiribati", "AUD", "A$"},
    {"Kuwait", "KWD", "KD"},
    {"Kyrgyzstan", "KGS", "с"},
    {"Laos", "LAK", "₭"},
    {"Latvia", "EUR", "€"},
    {"Lebanon", "LBP", "ل.ل"},
    {"Lesotho", "LSL", "L"},
    {"Liberia", "LRD", "L$"},
    {"Libya", "LYD", "LD"},
    {"Liechtenstein", "CHF", "CHF"},
    {"Lithuania", "EUR", "€"},
    {"Luxembourg", "EUR", "€"},
    {"Madagascar", "MGA", "Ar"},
    {"Malawi", "MWK", "MK"},
    {"Malaysia", "MYR", "RM"},
    {"Maldives", "MVR", "Rf"},
    {"Mali", "XOF", "CFA"},
    {"Malta", "EUR", "€"},
    {"Marshall Islands", "USD", "$"},
    {"Mauritania", "MRU", "UM"},
    {"Mauritius", "MUR", "₨"},
    {"Mexico", "MXN", "$"},
    {"Micronesia", "USD", "$"},
    {"Moldova", "MDL", "L"},
    {"Monaco", "EUR", "€"},
    {"Mongolia", "MNT", "₮"},
    {"Montenegro", "EUR", "€"},
    {"Morocco", "MAD", "DH"},
    {"Mozambique", "MZN", "MT"},
    {"Myanmar", "MMK", "K"},
    {"Namibia", "NAD", "N$"},
    {"Nauru", "AUD", "A$"},
    {"Nepal", "NPR", "₨"},
    {"Netherlands", "EUR", "€"},
    {"New Zealand", "NZD", "NZ$"},
    {"Nicaragua", "NIO", "C$"},
    {"Niger", "XOF", "CFA"},
    {"Nigeria", "NGN", "₦"},
    {"North Korea", "KPW", "₩"},
    {"North Macedonia", "MKD", "ден"},
    {"Norway", "NOK", "kr"},
    {"Oman", "OMR", "ر.ع."},
    {"Pakistan", "PKR", "₨"},
    {"Palau", "USD", "$"},
    {"Panama", "PAB", "B/."},
    {"Papua New Guinea", "PGK", "K"},
    {"Paraguay", "PYG", "₲"},
    {"Peru", "PEN", "S/"},
    {"Philippines", "PHP", "₱"},
    {"Poland", "PLN", "zł"},
    {"Portugal", "EUR", "€"},
    {"Qatar", "QAR", "QR"},
    {"Romania", "RON", "lei"},
    {"Russia", "RUB", "₽"},
    {"Rwanda", "RWF", "FRw"},
    {"Saint Kitts and Nevis", "XCD", "EC$"},
    {"Saint Lucia", "XCD", "EC$"},
    {"Saint Vincent and the Grenadines", "XCD", "EC$"},
    {"Samoa", "WST", "WS$"},
    {"San Marino", "EUR", "€"},
    {"Sao Tome and Principe", "STN", "Db"},
    {"Saudi Arabia", "SAR", "﷼"},
    {"Senegal", "XOF", "CFA"},
    {"Serbia", "RSD", "дин."},
    {"Seychelles", "SCR", "₨"},
    {"Sierra Leone", "SLE", "Le"},
    {"Singapore", "SGD", "S$"},
    {"Slovakia", "EUR", "€"},
    {"Slovenia", "EUR", "€"},
    {"Solomon Islands", "SBD", "SI$"},
    {"Somalia", "SOS", "Sh"},
    {"South Africa", "ZAR", "R"},
    {"South Korea", "KRW", "₩"},
    {"South Sudan", "SSP", "£"},
    {"Spain", "EUR", "€"},
    {"Sri Lanka", "LKR", "₨"},
    {"Sudan", "SDG", "ج.س."},
    {"Suriname", "SRD", "$"},
    {"Sweden", "SEK", "kr"},
    {"Switzerland", "CHF", "CHF"},
    {"Syria", "SYP", "£"},
    {"Taiwan", "TWD", "NT$"},
    {"Tajikistan", "TJS", "SM"},
    {"Tanzania", "TZS", "TSh"},
    {"Thailand", "THB", "฿"},
    {"Timor-Leste", "USD", "$"},
    {"Togo", "XOF", "CFA"},
    {"Tonga", "TOP", "T$"},
    {"Trinidad and Tobago", "TTD", "TT$"},
    {"Tunisia", "TND", "DT"},
    {"Turkey", "TRY", "₺"},
    {"Turkmenistan", "TMT", "m"},
    {"Tuvalu", "AUD", "A$"},
    {"Uganda", "UGX", "USh"},
    {"Ukraine", "UAH", "₴"},
    {"United Arab Emirates", "AED", "د.إ"},
    {"United Kingdom", "GBP", "£"},
    {"United States", "USD", "$"},
    {"Uruguay", "UYU", "$U"},
    {"Uzbekistan", "UZS", "so'm"},
    {"Vanuatu", "VUV", "VT"},
    {"Vatican City", "EUR", "€"},
    {"Venezuela", "VES", "Bs"},
    {"Vietnam", "VND", "₫"},
    {"Yemen", "YER", "﷼"},
    {"Zambia", "ZMW", "ZK"},
    {"Zimbabwe", "ZWL", "Z$"},
}};

// The object is built on the first call, so it is ready even for code that runs during static
// initialisation. Until a load or save succeeds it holds the defaults from the header. The
// reference is writable, and a change made through it reaches every later reader but not the
// database.
CurrencyState& currency_state() {
    static CurrencyState s;
    return s;
}

// Returns a copy, so a string kept by the caller does not follow a later save. Call it again
// whenever an amount is drawn.
std::string get_currency() { return currency_state().currency_symbol; }

void load_currency_from_db() {
    try {
        SQLite::Database db = store::connect_direct();
        // Comes before the first read_setting, since the reads below depend on the settings table.
        store::ensure_app_settings(db);
        auto& s = currency_state();
        // Each key is taken separately, so stored and default values can mix: with only
        // currency_code stored as "EUR", a first load gives "Rs", "EUR" and "Pakistan". If a later
        // read throws, the keys already assigned keep their new values.
        if (auto v = store::read_setting(db, "currency_symbol")) s.currency_symbol = *v;
        if (auto v = store::read_setting(db, "currency_code")) s.currency_code = *v;
        if (auto v = store::read_setting(db, "country")) s.country = *v;
    } catch (const std::exception& e) {
        // The error ends here and the caller gets no sign of it.
        std::cout << "Error loading currency settings: " << e.what() << std::endl;
    }
}

// The three strings are stored as given, without a look at CURRENCY_OPTIONS, so the caller must
// pass values that belong together. save_hostel does so by taking all three from one row.
void save_currency_to_db(const std::string& new_country, const std::string& new_code,
                         const std::string& new_symbol) {
    try {
        SQLite::Database db = store::connect_direct();
        // One transaction covers the three writes, so the database never keeps a new symbol beside
        // an old code. If a write throws, the destructor rolls back those before it.
        SQLite::Transaction tx(db);
        store::write_setting(db, "currency_symbol", new_symbol);
        store::write_setting(db, "currency_code", new_code);
        store::write_setting(db, "country", new_country);
        tx.commit();
    } catch (const std::exception& e) {
        std::cout << "Error saving currency settings: " << e.what() << std::endl;
        // Leaving here skips the assignments below, which keeps the state in memory equal to what
        // was last loaded or saved.
        throw;
    }
    // Reached only after the commit. From here on get_currency returns the new symbol.
    auto& s = currency_state();
    s.currency_symbol = new_symbol;
    s.currency_code = new_code;
    s.country = new_country;
}

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed. The match is exact: "Japan" is found, while "japan" or "Japan " is not, so trim the name
// first.
const CurrencyOption* find_currency_option(const std::string& country) {
    // Comparing a std::string with a const char* compares the text, not the addresses. A plain
    // scan is enough for 193 rows and does not depend on their order.
    for (const auto& o : CURRENCY_OPTIONS)
        if (country == o.country) return &o;
    // No match is an ordinary result that the caller must test before use.
    return nullptr;
}

}  // namespace bunkhold::session
