// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <QCoreApplication>

namespace har {

namespace {

// A row of the table for the member `M` of the record.
template <auto M> QVariant getMember(const TCharacteristic &c)
{
    return QVariant::fromValue(c.*M);
}

template <auto M> void setMember(TCharacteristic &c, const QVariant &v)
{
    using T = std::remove_reference_t<decltype(c.*M)>;
    c.*M = v.value<T>();
}

template <auto M> constexpr FieldInfo row(FieldId id, const char *label)
{
    return {id, label, &getMember<M>, &setMember<M>};
}

using C = TCharacteristic;

const QList<FieldInfo> kFields = {
    row<&C::surname>(FieldId::Surname, QT_TRANSLATE_NOOP("har", "Фамилия")),
    row<&C::givenName>(FieldId::GivenName, QT_TRANSLATE_NOOP("har", "Имя")),
    row<&C::patronymic>(FieldId::Patronymic, QT_TRANSLATE_NOOP("har", "Отчество")),
    row<&C::registrationAddress>(FieldId::RegistrationAddress, QT_TRANSLATE_NOOP("har", "Адрес регистрации")),
    row<&C::registrationDate>(FieldId::RegistrationDate, QT_TRANSLATE_NOOP("har", "Дата регистрации")),
    row<&C::resideAddress>(FieldId::ResideAddress, QT_TRANSLATE_NOOP("har", "Адрес проживания")),
    row<&C::resideDate>(FieldId::ResideDate, QT_TRANSLATE_NOOP("har", "Дата проживания")),
    row<&C::birthDate>(FieldId::BirthDate, QT_TRANSLATE_NOOP("har", "Дата рождения")),
    row<&C::sex>(FieldId::Sex, QT_TRANSLATE_NOOP("har", "Пол")),
    row<&C::inMarriage>(FieldId::InMarriage, QT_TRANSLATE_NOOP("har", "Состоит в браке")),
    row<&C::inMarriageYears>(FieldId::InMarriageYears, QT_TRANSLATE_NOOP("har", "Сколько лет в браке")),
    row<&C::liveTogether>(FieldId::LiveTogether, QT_TRANSLATE_NOOP("har", "Сожительствует")),
    row<&C::criminalOnus>(FieldId::CriminalOnus,
                          QT_TRANSLATE_NOOP("har", "Привлекался ранее к уголовной ответственности")),
    row<&C::administrativeOnus>(
        FieldId::AdministrativeOnus,
        QT_TRANSLATE_NOOP("har", "Привлекался ранее к административной ответственности")),
    row<&C::working>(FieldId::Working, QT_TRANSLATE_NOOP("har", "Работает")),
    row<&C::salary>(FieldId::Salary, QT_TRANSLATE_NOOP("har", "Размер зарплаты")),
    row<&C::previousConviction>(FieldId::PreviousConviction,
                                QT_TRANSLATE_NOOP("har", "Уголовная ответственность")),
    row<&C::previousAdministrative>(FieldId::PreviousAdministrative,
                                    QT_TRANSLATE_NOOP("har", "Административная ответственность")),
    row<&C::description>(FieldId::Description, QT_TRANSLATE_NOOP("har", "Характеристики")),
    row<&C::comment>(FieldId::Comment, QT_TRANSLATE_NOOP("har", "Заметки")),
};

} // namespace

const QList<FieldInfo> &fields()
{
    return kFields;
}

const FieldInfo &field(FieldId id)
{
    return kFields[int(id)];
}

QString fieldLabel(FieldId id)
{
    return QCoreApplication::translate("har", field(id).label);
}

} // namespace har
