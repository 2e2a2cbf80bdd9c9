#pragma once

#include <string>
#include <vector>

namespace bunkhold::test {

// Long names as students type them, in the scripts a hostel meets: Latin with accents, Turkish, Arabic,
// Urdu, Cyrillic and Chinese. Several are drawn in fallback fonts taller or wider than a list's own.
inline const std::vector<std::string> NAMES_IN_SCRIPTS = {
    "José María Fernández de la Peña Ñúñez",      "Çağlar Şükrü Öztürkoğlu İğdırlıoğlu",
    "محمد عبد الرحمن بن عبد العزيز الهاشمي",      "محمد عمران چوہدری شاہد اقبال صدیقی",
    "Александр Владимирович Константинопольский", "欧阳诸葛明轩司马慕容长孙皇甫令狐",
};

// Dormitory room numbers that differ only at their ends.
inline const std::vector<std::string> DORM_ROOMS = {"Dorm-401A", "Dorm-401B", "Dorm-402A",
                                                    "Dorm-403B", "Dorm-404A", "Dorm-505B"};

// The two currency symbols of the lists' tests: one drawn in a taller fallback font, one in the list's own.
inline const std::vector<std::string> SYMBOLS = {"؋", "Rs"};

}  // namespace bunkhold::test
