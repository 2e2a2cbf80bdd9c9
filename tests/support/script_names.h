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

// Names of 60 to 70 characters in scripts drawn with combining marks or in fallback fonts: Thai, Devanagari,
// Hebrew with its vowel points, Vietnamese.
inline const std::vector<std::string> LONGER_NAMES_IN_SCRIPTS = {
    "สมศักดิ์ ศรีสุวรรณวงศ์ ณ อยุธยา ประเสริฐวัฒนากุล เจริญรุ่งเรืองศรี",
    "राजेन्द्र प्रसाद श्रीवास्तव चतुर्वेदी त्रिपाठी उपाध्याय मिश्रा",
    "אַבְרָהָם יִצְחָק בֶּן־דָּוִד הַכֹּהֵן רוֹזֶנְבֶּרְג מִירוּשָׁלַיִם",
    "Nguyễn Thị Phương Thảo Trần Hoàng Bảo Ngọc Lê Thị Minh Khuê Phạm",
};

// A name of 120 characters without a blank: a list can only elide it.
inline const std::string ONE_WORD_NAME =
    "Wolfschlegelsteinhausenbergerdorffwelchevoralternwarengewissenhaft"
    "schaferswessenschafewarenwohlgepflegeundsorgfaltigkeit";

// Room numbers that differ only at their ends, as an annex or a dormitory wing numbers them.
inline const std::vector<std::string> LONG_ROOMS = {"Annex-Floor3-Room7", "Annex-Floor3-Room8",
                                                    "104-Dormitory-East", "104-Dormitory-West"};

// Dormitory room numbers that differ only at their ends.
inline const std::vector<std::string> DORM_ROOMS = {"Dorm-401A", "Dorm-401B", "Dorm-402A",
                                                    "Dorm-403B", "Dorm-404A", "Dorm-505B"};

// The two currency symbols of the lists' tests: one drawn in a taller fallback font, one in the list's own.
inline const std::vector<std::string> SYMBOLS = {"؋", "Rs"};

// Names of 62 to 80 characters in seven more scripts, four with marks stacked over or under their letters
// (Devanagari vowel signs, pointed Hebrew, Thai tone marks, Vietnamese accents, Arabic vowel marks), and a
// single word of 120 letters that nothing can wrap.
inline const std::vector<std::string> LONG_NAMES_IN_SEVEN_SCRIPTS = {
    "अनन्तकृष्ण रामचन्द्र श्रीनिवासन् त्रिपाठी वेङ्कटेश्वर सुब्रह्मण्यम् शर्मा",
    "אַבְרָהָם יִצְחָק בֶּן־שְׁלֹמֹה הַכֹּהֵן מִירוּשָׁלַיִם וְהַגָּלִיל",
    "Αλέξανδρος Κωνσταντίνος Παπαδόπουλος-Χριστοδουλόπουλος Θεσσαλονίκης",
    "สมศักดิ์ ประเสริฐวงศ์ศักดิ์ ณ อยุธยา กิตติพัฒน์ชัย สุขุมวิทย์ ปั้นเลิศ",
    "Nguyễn Thị Phượng Hoàng Trịnh Quỳnh Hương Đặng Lưỡng Ngọc Diễm Thuỷ",
    "عَبْدُ الرَّحْمٰنِ بْنُ مُحَمَّدٍ الْهَاشِمِيُّ الْقُرَشِيُّ الْمَكِّيُّ",
    "Maximilian Alexander Friedrich von Hohenzollern-Sigmaringen Wittelsbach",
    "WolfeschlegelsteinhausenbergerdorffWolfeschlegelsteinhausenbergerdorffWolfeschlegelsteinhausenbergerdorf"
    "fWolfeschlegelst",
};

}  // namespace bunkhold::test
