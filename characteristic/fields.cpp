// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <QCoreApplication>

namespace har {

namespace {

// A row of the table for the member `M` of the record.
template <auto M> QVariant getMember(const TCharacteristic &c)
{
    // The variant holds the member's exact type, so a caller has to ask for that one: the years
    // come out as Typed<int>, not as int.
    return QVariant::fromValue(c.*M);
}

template <auto M> void setMember(TCharacteristic &c, const QVariant &v)
{
    using T = std::remove_reference_t<decltype(c.*M)>;
    // QVariant::value() gives a default-constructed T when the variant holds neither T nor
    // anything convertible to it. A caller that passes the wrong type therefore empties the member
    // without an error, which is why readCharacteristic() wraps the years in Typed<int> first.
    c.*M = v.value<T>();
}

// Each member named as M gets its own getMember and setMember, so the table can hold plain
// function pointers. Nothing checks `kind` against the member's type: code that switches on the
// kind picks the type to unwrap from it, so the two have to be matched by hand in each row.
template <auto M>
constexpr FieldInfo row(FieldId id, const char *key, FieldKind kind, const char *label,
                        bool writtenWhenSet = false)
{
    // what people write in words is searched: not the flags, numbers and the address dates
    const bool searched = kind == FieldKind::Text || kind == FieldKind::Liability ||
                          kind == FieldKind::Statements || kind == FieldKind::Lines;
    // The values are matched by position to the members of FieldInfo, so a change of their order
    // there has to be repeated here.
    return {id, key, kind, searched, label, &getMember<M>, &setMember<M>, writtenWhenSet};
}

using C = TCharacteristic;

// "live_togethe" is spelled so in every file.
const QList<FieldInfo> kFields = {
    row<&C::surname>(FieldId::Surname, "name", FieldKind::Text, QT_TRANSLATE_NOOP("har", "Фамилия")),
    row<&C::givenName>(FieldId::GivenName, "lastname", FieldKind::Text, QT_TRANSLATE_NOOP("har", "Имя")),
    row<&C::patronymic>(FieldId::Patronymic, "patronymic", FieldKind::Text,
                        QT_TRANSLATE_NOOP("har", "Отчество")),
    row<&C::registrationAddress>(FieldId::RegistrationAddress, "registration_address", FieldKind::Text,
                                 QT_TRANSLATE_NOOP("har", "Адрес регистрации")),
    row<&C::registrationDate>(FieldId::RegistrationDate, "registration_date", FieldKind::AddressDate,
                              QT_TRANSLATE_NOOP("har", "Дата регистрации")),
    row<&C::resideAddress>(FieldId::ResideAddress, "reside_address", FieldKind::Text,
                           QT_TRANSLATE_NOOP("har", "Адрес проживания")),
    row<&C::resideDate>(FieldId::ResideDate, "reside_date", FieldKind::AddressDate,
                        QT_TRANSLATE_NOOP("har", "Дата проживания")),
    row<&C::birthDate>(FieldId::BirthDate, "bdate", FieldKind::Text,
                       QT_TRANSLATE_NOOP("har", "Дата рождения")),
    row<&C::sex>(FieldId::Sex, "sex", FieldKind::Sex, QT_TRANSLATE_NOOP("har", "Пол")),
    row<&C::inMarriage>(FieldId::InMarriage, "in_marriage", FieldKind::Flag,
                        QT_TRANSLATE_NOOP("har", "Состоит в браке")),
    row<&C::inMarriageYears>(FieldId::InMarriageYears, "in_marriage_years", FieldKind::Years,
                             QT_TRANSLATE_NOOP("har", "Сколько лет в браке")),
    row<&C::liveTogether>(FieldId::LiveTogether, "live_togethe", FieldKind::Flag,
                          QT_TRANSLATE_NOOP("har", "Сожительствует")),
    row<&C::criminalOnus>(FieldId::CriminalOnus, "criminal_onus", FieldKind::Flag,
                          QT_TRANSLATE_NOOP("har", "Привлекался ранее к уголовной ответственности")),
    row<&C::administrativeOnus>(
        FieldId::AdministrativeOnus, "administrative_onus", FieldKind::Flag,
        QT_TRANSLATE_NOOP("har", "Привлекался ранее к административной ответственности")),
    row<&C::working>(FieldId::Working, "working", FieldKind::Flag, QT_TRANSLATE_NOOP("har", "Работает")),
    row<&C::salary>(FieldId::Salary, "salary", FieldKind::Money, QT_TRANSLATE_NOOP("har", "Размер зарплаты")),
    row<&C::previousConviction>(FieldId::PreviousConviction, "previous_conviction", FieldKind::Liability,
                                QT_TRANSLATE_NOOP("har", "Уголовная ответственность")),
    row<&C::previousAdministrative>(FieldId::PreviousAdministrative, "previous_administrative",
                                    FieldKind::Liability,
                                    QT_TRANSLATE_NOOP("har", "Административная ответственность")),
    row<&C::description>(FieldId::Description, "description", FieldKind::Statements,
                         QT_TRANSLATE_NOOP("har", "Характеристики")),
    row<&C::comment>(FieldId::Comment, "comment", FieldKind::Lines, QT_TRANSLATE_NOOP("har", "Заметки")),
};

} // namespace

const QList<FieldInfo> &fields()
{
    // Checks the number of rows, in debug builds only, and not their order. The order matters as
    // much: field() and fieldKey() index by FieldId, and the file's sections and keys are written
    // in the order of the table.
    Q_ASSERT(kFields.size() == kFieldCount);
    return kFields;
}

const FieldInfo &field(FieldId id)
{
    // The id is the row's position: FieldId::Sex is 8 and takes the ninth row. A row put in at
    // another place than its enumerator would give every id between the two a wrong key and
    // member. FieldId::Count is no valid argument.
    return kFields[int(id)];
}

const QString &fieldKey(FieldId id)
{
    // Filled on the first call and never changed afterwards, so the returned references stay valid
    // and storeCharacteristic() can keep a pointer to one. The reader compares names with these
    // keys often, and this spares it a new string each time.
    static const QStringList keys = [] {
        QStringList all;
        for (const FieldInfo &f : kFields)
            all.append(QLatin1String(f.key));
        return all;
    }();
    return keys[int(id)];
}

QString fieldLabel(FieldId id)
{
    // The context has to be the "har" that QT_TRANSLATE_NOOP marks the labels with, or no
    // translation is found. Without one the Russian label itself comes back.
    return QCoreApplication::translate("har", field(id).label);
}

QString numberText(FieldKind kind, const QVariant &value, const FormatSettings &fs)
{
    Q_ASSERT(kind == FieldKind::Years || kind == FieldKind::Money);
    // Any kind but Years goes the Money way once asserts are compiled out. Only the decimal number
    // depends on `fs`.
    return kind == FieldKind::Years ? typedText(value.value<Typed<int>>())
                                    : typedText(value.value<Typed<double>>(), fs);
}

QVariant numberFromText(FieldKind kind, const QString &text, const FormatSettings &fs)
{
    Q_ASSERT(kind == FieldKind::Years || kind == FieldKind::Money);
    // Each branch wraps the very type its member has, Typed<int> or Typed<double>, so the result
    // can go straight to the field's set(). Text left unread in it is parsed again by
    // storeCharacteristic(), which can then refuse the save with a reason.
    return kind == FieldKind::Years ? QVariant::fromValue(typedWholeNumber(text))
                                    : QVariant::fromValue(typedDecimal(text, fs));
}

bool isSet(const FieldInfo &field, const TCharacteristic &c)
{
    // A default-constructed record, not TCharacteristic::blank(), whose address dates are today's
    // and so count as set. The sex is unset at -1, while 0 (male) is a value.
    static const TCharacteristic empty;
    // Comparing the variants rests on the operator== of the type they hold, so a new row type for
    // a list needs one.
    return field.get(c) != field.get(empty);
}

qsizetype listSize(const FieldInfo &field, const TCharacteristic &c)
{
    const QVariant v = field.get(c);
    switch (field.kind) {
    case FieldKind::Liability:
        return v.value<QList<TLiabilityEntry>>().size();
    case FieldKind::Statements:
        return v.value<QList<TDescriptionEntry>>().size();
    case FieldKind::Lines:
        return v.toStringList().size();
    default:
        // Keys of [main] have no rows, so storeCharacteristic() can put every field through its
        // check against kMaxRows.
        return 0;
    }
}

QString fieldName(FieldId id)
{
    // Goes past the translator and decodes the label as the UTF-8 it is stored in.
    return QString::fromUtf8(field(id).label);
}

} // namespace har
