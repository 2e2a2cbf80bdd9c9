#pragma once

#include <QString>
#include <QStringList>

namespace bunkhold::test {

// Long names as a hostel stores them, one in each of Latin with accents, Turkish, Arabic, Urdu, Cyrillic and
// Chinese, to lay screens out with.
inline QStringList long_names() {
    return {
        QString::fromUtf8("Zoë Hélène Ångström-Nordqvist de la Peña Müller"),
        QString::fromUtf8("Résidence Çamlıca Öğrenci Yurdu Şükrü Gümüşhaneli"),
        QString::fromUtf8("عبد الرحمن بن محمد بن عبد العزيز الفاروقي القحطاني"),
        QString::fromUtf8("محمد عبداللہ رحمان صدیقی چوہدری گوجرانوالہ والے"),
        QString::fromUtf8("Фёдор Михайлович Достоевский-Раскольников Петербургский"),
        QString::fromUtf8("欧阳志远司马长风诸葛明亮上官婉儿慕容复东方不败令狐冲"),
    };
}

// One word of 300 characters without a blank: nothing can wrap it.
inline QString long_word() {
    return QString::fromUtf8("Öğrenci").repeated(43).left(300);
}

// The long names and the long word together.
inline QStringList long_texts() {
    return long_names() << long_word();
}

}  // namespace bunkhold::test
