<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BatchExportDialog</name>
    <message>
        <source>Экспорт документов</source>
        <translation>Export documents</translation>
    </message>
    <message>
        <source>Характеристика</source>
        <translation>Characteristic</translation>
    </message>
    <message>
        <source>Сведения (все данные по полям)</source>
        <translation>Data sheet (every field)</translation>
    </message>
    <message>
        <source>&amp;Выбрать папку...</source>
        <translation>Ch&amp;oose folder...</translation>
    </message>
    <message>
        <source>О&amp;тмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Формат:</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>Вид доку&amp;мента:</source>
        <translation>Kind of &amp;document:</translation>
    </message>
</context>
<context>
    <name>BlankDialog</name>
    <message>
        <source>&amp;Дата выдачи:</source>
        <translation>&amp;Date of issue:</translation>
    </message>
    <message>
        <source>Бланк документа</source>
        <translation>Document Letterhead</translation>
    </message>
    <message>
        <source>Дата выдачи</source>
        <translation>Date of issue</translation>
    </message>
    <message>
        <source>&amp;Принять</source>
        <translation>&amp;Accept</translation>
    </message>
    <message>
        <source>О&amp;тмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Организация:</source>
        <translation>&amp;Organization:</translation>
    </message>
    <message>
        <source>&amp;Адресат:</source>
        <translation>Add&amp;ressee:</translation>
    </message>
    <message>
        <source>&amp;Место составления:</source>
        <translation>&amp;Place of writing:</translation>
    </message>
    <message>
        <source>&amp;Исходящий номер:</source>
        <translation>Outgoing &amp;number:</translation>
    </message>
    <message>
        <source>Дол&amp;жность:</source>
        <translation>Pos&amp;ition:</translation>
    </message>
    <message>
        <source>&amp;Звание:</source>
        <translation>Ran&amp;k:</translation>
    </message>
    <message>
        <source>Подпи&amp;сывает:</source>
        <translation>&amp;Signed by:</translation>
    </message>
    <message>
        <source>Для открытой характеристики действует бланк отдела «%1»: его значения главнее, здесь заполняется то, что он оставляет пустым.</source>
        <translation>The open characteristic uses the department&apos;s letterhead “%1”: its values come first; what it leaves empty is filled in here.</translation>
    </message>
    <message>
        <source>Место пе&amp;чати («М. П.») под подписью</source>
        <translation>Seal mark («М. П.») &amp;under the signature</translation>
    </message>
    <message>
        <source>например: %1</source>
        <translation>for example: %1</translation>
    </message>
    <message>
        <source>Адр&amp;ес организации:</source>
        <translation>Organization&apos;s addr&amp;ess:</translation>
    </message>
    <message>
        <source>Теле&amp;фон организации:</source>
        <translation>Organization&apos;s p&amp;hone:</translation>
    </message>
    <message>
        <source>Испо&amp;лнитель:</source>
        <translation>E&amp;xecutor:</translation>
    </message>
    <message>
        <source>Телефон испол&amp;нителя:</source>
        <translation>Executor&apos;s &amp;telephone:</translation>
    </message>
</context>
<context>
    <name>CardIndexModel</name>
    <message>
        <source>Уголовная</source>
        <translation>Criminal</translation>
    </message>
    <message>
        <source>Административная</source>
        <translation>Administrative</translation>
    </message>
    <message>
        <source>Изменён</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>не удалось записать стандартный вывод: %1</source>
        <translation>could not write the standard output: %1</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>можно указать только один файл</source>
        <translation>only one file can be given</translation>
    </message>
    <message>
        <source>Использование: orvalis [ФАЙЛ.har | ПАПКА]
Редактор характеристик. Открывает ФАЙЛ при запуске; если его нет,
начинает новую характеристику, которая будет сохранена в него.
ПАПКА открывается в картотеке: все характеристики папки и её подпапок.

  -h, --help  показать эту справку
  --version   показать версию
</source>
        <translation>Usage: orvalis [FILE.har | FOLDER]
Editor of characteristics. Opens FILE at start; when there is none,
begins a new characteristic that will be saved into it.
FOLDER opens in the card index: every characteristic of the folder and
its subfolders.

  -h, --help  show this help
  --version   show the version
</translation>
    </message>
    <message>
        <source>это сеанс Wayland без XWayland, а модуль Qt для Wayland не установлен: установите пакет qt6-wayland</source>
        <translation>this is a Wayland session without XWayland, and Qt&apos;s Wayland module is not installed: install the package qt6-wayland</translation>
    </message>
</context>
<context>
    <name>DesktopPrompts</name>
    <message>
        <source>Сохранение</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>Сохранить текущую характеристику ?</source>
        <translation>Save the current characteristic?</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ошибка сохранения</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Ошибка сохранения: </source>
        <translation>Save failed: </translation>
    </message>
    <message>
        <source>Файл «%1» заблокирован: %2.</source>
        <translation>The file “%1” is locked: %2.</translation>
    </message>
    <message>
        <source>Файл «%1» уже открыт: пользователь %2, компьютер %3, с %4.</source>
        <translation>The file “%1” is already open: user %2, computer %3, since %4.</translation>
    </message>
    <message>
        <source>Файл «%1» изменён другой программой после открытия.</source>
        <translation>The file “%1” was changed by another program after it was opened.</translation>
    </message>
    <message>
        <source>новая характеристика</source>
        <translation>a new characteristic</translation>
    </message>
    <message>
        <source>файл «%1»</source>
        <translation>the file “%1”</translation>
    </message>
    <message>
        <source>С тех пор файл изменён другой программой: перед сохранением поверх него будет задан вопрос.
</source>
        <translation>The file has been changed by another program since then: you will be asked before it is saved over.
</translation>
    </message>
    <message>
        <source>Осталась несохранённая работа: %1, последнее изменение %2.
%3Восстановить её?</source>
        <translation>Unsaved work was left: %1, last changed %2.
%3Restore it?</translation>
    </message>
    <message>
        <source>Открыть только для &amp;чтения</source>
        <translation>Open &amp;read-only</translation>
    </message>
    <message>
        <source>Открыть &amp;всё равно</source>
        <translation>Open &amp;anyway</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Перезаписать</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>Сохранить &amp;как...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;Восстановить</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>&amp;Удалить</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Позже</source>
        <translation>&amp;Later</translation>
    </message>
    <message>
        <source>&amp;Заменить</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>&amp;Пропустить их</source>
        <translation>&amp;Skip them</translation>
    </message>
    <message>
        <source>В папке уже есть %1 документ из %2. Заменить его?</source>
        <translation>Documents already in the folder: %1 of %2. Replace them?</translation>
    </message>
    <message>
        <source>В папке уже есть %1 документа из %2. Заменить их?</source>
        <translation>Documents already in the folder: %1 of %2. Replace them?</translation>
    </message>
    <message>
        <source>В папке уже есть %1 документов из %2. Заменить их?</source>
        <translation>Documents already in the folder: %1 of %2. Replace them?</translation>
    </message>
    <message>
        <source>Орвалис</source>
        <translation>Orvalis</translation>
    </message>
    <message>
        <source>Значения в нём те же, что у вас.</source>
        <translation>Its values are the same as yours.</translation>
    </message>
    <message>
        <source>Там изменено: %1.</source>
        <translation>Changed there: %1.</translation>
    </message>
    <message>
        <source>Изменено и там, и здесь (останется ваше): %1.</source>
        <translation>Changed both there and here (yours stays): %1.</translation>
    </message>
    <message>
        <source>&amp;Экспортировать</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>&amp;Печатать</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>&amp;Исправить</source>
        <translation>&amp;Correct</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>Экспортировать всё равно?</source>
        <translation>Export all the same?</translation>
    </message>
    <message>
        <source>Печатать всё равно?</source>
        <translation>Print all the same?</translation>
    </message>
    <message>
        <source>Проверка орфографии отмечает в характеристике слова с ошибками: %1. Они подчёркнуты в заметках и в списке характеристик. %2</source>
        <translation>The spelling check marks words in the characteristic as misspelt: %1. They are underlined in the notes and in the list of statements. %2</translation>
    </message>
    <message>
        <source>&amp;Взять их изменения и сохранить свои</source>
        <translation>&amp;Take their changes and save yours</translation>
    </message>
    <message>
        <source>Сохранение файла «%1» было прервано: файл пуст, обрезан или пропал. Прежнее содержимое осталось в копии «%2».
Восстановить файл из этой копии и открыть его?</source>
        <translation>Saving the file “%1” was interrupted: the file is empty, cut short or gone. Its previous content is kept in the copy “%2”.
Restore the file from this copy and open it?</translation>
    </message>
    <message>
        <source>&amp;Восстановить из копии</source>
        <translation>&amp;Restore from the copy</translation>
    </message>
    <message>
        <source>&amp;Всё равно вывести</source>
        <translation>&amp;Write it all the same</translation>
    </message>
    <message>
        <source>О&amp;тмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Экспортировать документ как есть?</source>
        <translation>Export the document as it is?</translation>
    </message>
    <message>
        <source>Печатать документ как есть?</source>
        <translation>Print the document as it is?</translation>
    </message>
    <message>
        <source>В документе не всё будет так, как в характеристике:
%1

%2</source>
        <translation>The document will not say everything as the characteristic does:
%1

%2</translation>
    </message>
    <message>
        <source>&amp;Заполнить бланк...</source>
        <translation>&amp;Fill in the blank...</translation>
    </message>
    <message>
        <source>&amp;Вывести без бланка</source>
        <translation>&amp;Write without a blank</translation>
    </message>
    <message>
        <source>Документ будет экспортирован</source>
        <translation>The document will be exported</translation>
    </message>
    <message>
        <source>Документ будет напечатан</source>
        <translation>The document will be printed</translation>
    </message>
    <message>
        <source>Бланк документа не заполнен. %1 без организации, исходящего номера и подписи — только с датой. Заполните бланк: организацию, должность, звание и того, кто подписывает.</source>
        <translation>The document blank is not filled in. %1 without an organisation, an outgoing number or a signature — with the date only. Fill in the blank: the organisation, the position, the rank and who signs.</translation>
    </message>
    <message>
        <source>&amp;Нет</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Файл «%1» уже есть: %2.
Заменить его? То, что в нём записано, пропадёт.</source>
        <translation>The file “%1” already exists: %2.
Replace it? What it holds will be lost.</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Текст ODF (*.odt)</source>
        <translation>ODF text (*.odt)</translation>
    </message>
    <message>
        <source>Документ Word (*.docx)</source>
        <translation>Word document (*.docx)</translation>
    </message>
    <message>
        <source>Страница HTML (*.html)</source>
        <translation>HTML page (*.html)</translation>
    </message>
    <message>
        <source>&amp;Печать...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Пр&amp;едварительный просмотр...</source>
        <translation>Print Pre&amp;view...</translation>
    </message>
    <message>
        <source>&amp;Экспорт...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <source>Вид доку&amp;мента</source>
        <translation>Document &amp;Kind</translation>
    </message>
    <message>
        <source>&amp;Характеристика</source>
        <translation>&amp;Characteristic</translation>
    </message>
    <message>
        <source>&amp;Сведения (все данные по полям)</source>
        <translation>&amp;Data Sheet (every field)</translation>
    </message>
    <message>
        <source>&amp;Бланк документа...</source>
        <translation>Document &amp;Letterhead...</translation>
    </message>
    <message>
        <source>Предварительный просмотр</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>Экспорт характеристики</source>
        <translation>Export the Characteristic</translation>
    </message>
    <message>
        <source>Бланк не сохранён: %1</source>
        <translation>The letterhead was not saved: %1</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Открыть характеристику</source>
        <translation>Open a Characteristic</translation>
    </message>
    <message>
        <source>Сохранить характеристику</source>
        <translation>Save the Characteristic</translation>
    </message>
    <message>
        <source>Файлы характеристики (*.har *.HAR *.Har)</source>
        <translation>Characteristic files (*.har *.HAR *.Har)</translation>
    </message>
    <message>
        <source>Имя файла «%1» записано не в UTF-8, и найти его по имени, которое показывает окно выбора, не удалось. Откройте файл из картотеки или переименуйте его.</source>
        <translation>The file name “%1” is not in UTF-8, and the file could not be found by the name the file dialog shows. Open the file from the card index or rename it.</translation>
    </message>
    <message>
        <source>Файл «%1» удалён или переименован другой программой; «Сохранить» создаст его заново.</source>
        <translation>The file “%1” was deleted or renamed by another program; “Save” will create it again.</translation>
    </message>
    <message>
        <source>Копия несохранённой работы не записывается: %1</source>
        <translation>The copy of unsaved work is not being written: %1</translation>
    </message>
    <message>
        <source>Не удалось записать копию несохранённой работы в папку «%1»: %2.
Пока это так, при сбое программы несохранённые изменения пропадут: сохраните характеристику.</source>
        <translation>Could not write the copy of unsaved work to the folder “%1”: %2.
While this lasts, unsaved changes will be lost if the program fails: save the characteristic.</translation>
    </message>
    <message>
        <source>Копия несохранённой работы снова записывается.</source>
        <translation>The copy of unsaved work is being written again.</translation>
    </message>
    <message>
        <source>Файл «%1» не найден; он убран из списка недавних файлов.</source>
        <translation>The file “%1” was not found; it has been removed from the recent files.</translation>
    </message>
    <message>
        <source>Файл прочитан заново.</source>
        <translation>The file was read again.</translation>
    </message>
    <message>
        <source>Файл «%1» изменён другой программой и прочитан заново.</source>
        <translation>The file “%1” was changed by another program and has been read again.</translation>
    </message>
    <message>
        <source>Файл «%1» изменён другой программой. %2 «Сохранить» предложит взять его изменения вместе с вашими, «Файл → Перечитать» прочитает его заново.</source>
        <translation>The file “%1” was changed by another program. %2 “Save” offers to take its changes together with yours; “File → Reload” reads it again.</translation>
    </message>
    <message>
        <source>Файл «%1» восстановлен из копии «%2» и открыт.</source>
        <translation>The file “%1” was restored from the copy “%2” and opened.</translation>
    </message>
    <message>
        <source>Открытие файла «%1» отменено: его папка не ответила. Проверьте подключение к серверу и попробуйте ещё раз.</source>
        <translation>Opening the file “%1” was cancelled: its folder did not answer. Check the connection to the server and try again.</translation>
    </message>
    <message>
        <source>Открывается файл «%1»…</source>
        <translation>Opening the file “%1”…</translation>
    </message>
    <message>
        <source>Сохраняется файл «%1»…</source>
        <translation>Saving the file “%1”…</translation>
    </message>
    <message>
        <source>папка файла «%1» не ответила, и ожидание прервано; файл не записан. Проверьте подключение к серверу и сохраните снова</source>
        <translation>the folder of the file “%1” did not answer and the wait was cancelled; the file was not written. Check the connection to the server and save again</translation>
    </message>
    <message>
        <source>Сохранение, которое перестали ждать, закончилось: файл «%1» записан.</source>
        <translation>The save that was no longer waited for has ended: the file “%1” was written.</translation>
    </message>
    <message>
        <source>Сохранение, которое перестали ждать, закончилось: файл «%1» не записан: %2</source>
        <translation>The save that was no longer waited for has ended: the file “%1” was not written: %2</translation>
    </message>
    <message>
        <source>сервер не ответил, и ожидание прервано: неизвестно, записан ли файл «%1». Характеристика остаётся несохранённой; когда запись закончится, программа сообщит, записан ли он</source>
        <translation>the server did not answer and the wait was cancelled: it is not known whether the file “%1” was written. The characteristic stays unsaved; when the write ends, the program will tell whether it was written</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>Читается файл «%1»…</source>
        <translation>Reading the file “%1”…</translation>
    </message>
    <message>
        <source>его папка не ответила, и что в нём, неизвестно</source>
        <translation>its folder did not answer, so what it holds is unknown</translation>
    </message>
    <message>
        <source>прочитать его как характеристику не удалось (%1)</source>
        <translation>it could not be read as a characteristic (%1)</translation>
    </message>
    <message>
        <source>в нём характеристика без фамилии, имени и отчества</source>
        <translation>it holds a characteristic without surname, given name or patronymic</translation>
    </message>
    <message>
        <source>в нём характеристика «%1»</source>
        <translation>it holds the characteristic of “%1”</translation>
    </message>
    <message>
        <source>Снимается блокировка файла «%1»…</source>
        <translation>Releasing the lock of the file “%1”…</translation>
    </message>
    <message>
        <source>Проверяются файлы несохранённой работы…</source>
        <translation>Checking the files of unsaved work…</translation>
    </message>
    <message>
        <source>Восстанавливается несохранённая работа…</source>
        <translation>Restoring the unsaved work…</translation>
    </message>
    <message>
        <source>Работа не восстановлена: папка файла «%1» не ответила. Копия несохранённой работы осталась и будет предложена при следующем запуске; проверьте подключение к серверу.</source>
        <translation>The work was not restored: the folder of the file “%1” did not answer. The copy of the unsaved work is kept and will be offered at the next start; check the connection to the server.</translation>
    </message>
</context>
<context>
    <name>HelpLinks</name>
    <message>
        <source>Не удалось найти файл справки «%1».</source>
        <translation>Could not find the help file “%1”.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Справка — Орвалис</source>
        <translation>Help — Orvalis</translation>
    </message>
    <message>
        <source>Найти в справке (Ctrl+F)</source>
        <translation>Search the help (Ctrl+F)</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>&amp;Найти:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>не найдено</source>
        <translation>not found</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Восстановлена несохранённая работа; файл «%1» не открыт, его можно открыть командой «Открыть...».</source>
        <translation>Unsaved work was restored; the file “%1” was not opened; “Open...” opens it.</translation>
    </message>
    <message>
        <source>Папка картотеки</source>
        <translation>Card Index Folder</translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>(список пуст)</source>
        <translation>(the list is empty)</translation>
    </message>
    <message>
        <source> (файл не найден)</source>
        <translation> (file not found)</translation>
    </message>
</context>
<context>
    <name>RequisitesDialog</name>
    <message>
        <source>&amp;от</source>
        <translation>&amp;of</translation>
    </message>
    <message>
        <source>Реквизиты документа</source>
        <translation>Document details</translation>
    </message>
    <message>
        <source>Дата запроса</source>
        <translation>Date of the request</translation>
    </message>
    <message>
        <source>например: военный комиссариат г. Твери</source>
        <translation>for example: военный комиссариат г. Твери</translation>
    </message>
    <message>
        <source>&amp;Принять</source>
        <translation>&amp;Accept</translation>
    </message>
    <message>
        <source>О&amp;тмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Исходящий номер:</source>
        <translation>Outgoing &amp;number:</translation>
    </message>
    <message>
        <source>На &amp;запрос №:</source>
        <translation>In reply to re&amp;quest no.:</translation>
    </message>
    <message>
        <source>&amp;Адресат:</source>
        <translation>Add&amp;ressee:</translation>
    </message>
    <message>
        <source>&amp;Для представления в:</source>
        <translation>To be &amp;presented to:</translation>
    </message>
    <message>
        <source>Все поля необязательны: пустое поле в документ не выводится или берётся из бланка.</source>
        <translation>Every field is optional: an empty field is left out of the document or taken from the blank.</translation>
    </message>
    <message>
        <source>из бланка: %1</source>
        <translation>from the blank: %1</translation>
    </message>
    <message>
        <source>например: 14/2-318</source>
        <translation>for example: 14/2-318</translation>
    </message>
    <message>
        <source>например: 3/1-120</source>
        <translation>for example: 3/1-120</translation>
    </message>
    <message>
        <source>например: Военному комиссару г. Твери</source>
        <translation>for example: Военному комиссару г. Твери</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>файла больше нет</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>Не удалось открыть или сохранить файл «%1»: %2</source>
        <translation>Could not open or save the file “%1”: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Could not write the file “%1”: %2</translation>
    </message>
    <message>
        <source>Свои изменения поверх чужих</source>
        <translation>Own changes over theirs</translation>
    </message>
    <message>
        <source>Файл «%1» не восстановлен из копии: %2 Попробуйте ещё раз, когда файл освободится.</source>
        <translation>The file “%1” was not restored from its copy: %2 Try again when the file is free.</translation>
    </message>
    <message>
        <source>Не удалось вернуть копию «%1» на место файла «%2»: %3. Копия осталась на месте; переименуйте её в «%4» сами или спросите администратора.</source>
        <translation>Could not put the copy “%1” back in place of the file “%2”: %3. The copy is still there; rename it to “%4” yourself or ask your administrator.</translation>
    </message>
    <message>
        <source>предыдущее сохранение ещё не закончилось: сервер не ответил. Подождите и сохраните снова</source>
        <translation>the previous save has not ended yet: the server did not answer. Wait and save again</translation>
    </message>
    <message>
        <source>файл «%1» не прочитан, и сравнить его с открытым нельзя: %2</source>
        <translation>the file “%1” could not be read to compare it with the open one: %2</translation>
    </message>
</context>
<context>
    <name>Spelling</name>
    <message>
        <source>(нет вариантов)</source>
        <translation>(no suggestions)</translation>
    </message>
    <message>
        <source>&amp;Добавить в словарь</source>
        <translation>&amp;Add to Dictionary</translation>
    </message>
    <message>
        <source>П&amp;ропустить</source>
        <translation>&amp;Ignore</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>О программе</source>
        <translation>About Orvalis</translation>
    </message>
    <message>
        <source>Орвалис</source>
        <translation>Orvalis</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Версия %1, Qt %2</source>
        <translation>Version %1, Qt %2</translation>
    </message>
    <message>
        <source>Возможности этой программы входят также</source>
        <translation>What this program does is also part</translation>
    </message>
    <message>
        <source>в справочный пакет «%1»</source>
        <translation>of the reference package “%1”</translation>
    </message>
    <message>
        <source>того же разработчика, опубликованный здесь:</source>
        <translation>by the same maker, published here:</translation>
    </message>
    <message>
        <source>сайт: </source>
        <translation>website: </translation>
    </message>
    <message>
        <source>Свободная программа: GNU GPL версии 3 или более поздней.</source>
        <translation>Free software: GNU GPL version 3 or later.</translation>
    </message>
</context>
<context>
    <name>TCardIndex</name>
    <message>
        <source>Картотека</source>
        <translation>Card Index</translation>
    </message>
    <message>
        <source>&amp;Поиск</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>фамилия, адрес, слова из заметок…</source>
        <translation>surname, address, words from the notes…</translation>
    </message>
    <message>
        <source>показываются характеристики, в которых есть все набранные слова; Escape очищает поиск</source>
        <translation>shows the characteristics that contain every word typed; Escape clears the search</translation>
    </message>
    <message>
        <source>С &amp;уголовной ответственностью</source>
        <translation>With &amp;criminal liability</translation>
    </message>
    <message>
        <source>С &amp;административной</source>
        <translation>With a&amp;dministrative</translation>
    </message>
    <message>
        <source>С административной ответственностью</source>
        <translation>With administrative liability</translation>
    </message>
    <message>
        <source>Характеристики папки</source>
        <translation>The folder&apos;s characteristics</translation>
    </message>
    <message>
        <source>Enter открывает характеристику в главном окне</source>
        <translation>Enter opens the characteristic in the main window</translation>
    </message>
    <message>
        <source>&amp;Открыть</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Новая...</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>Новая характеристика в этой папке</source>
        <translation>A new characteristic in this folder</translation>
    </message>
    <message>
        <source>Экспорт &amp;списка...</source>
        <translation>Export the &amp;List...</translation>
    </message>
    <message>
        <source>Экспорт &amp;документов...</source>
        <translation>Export &amp;Documents...</translation>
    </message>
    <message>
        <source>Прочитано файлов</source>
        <translation>Files read</translation>
    </message>
    <message>
        <source>%v из %m</source>
        <translation>%v of %m</translation>
    </message>
    <message>
        <source>Ос&amp;тановить</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>Остановить чтение папки</source>
        <translation>Stop reading the folder</translation>
    </message>
    <message>
        <source>Картотека — %1</source>
        <translation>Card Index — %1</translation>
    </message>
    <message>
        <source>Показано %1 из %2</source>
        <translation>Showing %1 of %2</translation>
    </message>
    <message>
        <source>; не удалось прочитать: %1</source>
        <translation>; unreadable: %1</translation>
    </message>
    <message>
        <source>; не просмотрены ссылки на папки вне картотеки: %1</source>
        <translation>; links to folders outside the card index not followed: %1</translation>
    </message>
    <message>
        <source>; папка читается…</source>
        <translation>; reading the folder…</translation>
    </message>
    <message>
        <source>; чтение папки остановлено</source>
        <translation>; reading the folder stopped</translation>
    </message>
    <message>
        <source>Не просмотрены: %1</source>
        <translation>Not followed: %1</translation>
    </message>
    <message>
        <source>Экспорт списка</source>
        <translation>Export the List</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Could not write the file “%1”: %2</translation>
    </message>
    <message>
        <source>Папка для документов</source>
        <translation>Folder for the Documents</translation>
    </message>
    <message>
        <source>Экспорт документов…</source>
        <translation>Exporting documents…</translation>
    </message>
    <message>
        <source>; не просмотрены папки, которые повторяют папку выше (петля ссылок на сервере): %1</source>
        <translation>; folders that repeat a folder above them were not looked at (a link loop on the server): %1</translation>
    </message>
    <message>
        <source>О&amp;тмена</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TEdit_frm</name>
    <message>
        <source>Добавление / изменение записи</source>
        <translation>Add / Change an Entry</translation>
    </message>
    <message>
        <source>&amp;Дата преступления</source>
        <translation>&amp;Date of the offence</translation>
    </message>
    <message>
        <source>дата в формате ДД.ММ.ГГГГ</source>
        <translation>a date as DD.MM.YYYY</translation>
    </message>
    <message>
        <source>&amp;Тяжесть преступления</source>
        <translation>&amp;Gravity of the offence</translation>
    </message>
    <message>
        <source>&amp;Реальное лишение свободы</source>
        <translation>Actual &amp;imprisonment</translation>
    </message>
    <message>
        <source>&amp;Несовершенолетие</source>
        <translation>&amp;Minor</translation>
    </message>
    <message>
        <source>Отсрочка &amp;исполнения</source>
        <translation>D&amp;eferred sentence</translation>
    </message>
    <message>
        <source>&amp;Принять</source>
        <translation>&amp;Accept</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Тяжесть преступления</source>
        <translation>Gravity of the offence</translation>
    </message>
</context>
<context>
    <name>TEdit_frm2</name>
    <message>
        <source>Добавление / изменение записи</source>
        <translation>Add / Change an Entry</translation>
    </message>
    <message>
        <source>&amp;Наименование характеристики</source>
        <translation>&amp;Statement</translation>
    </message>
    <message>
        <source>&amp;Как характеризуется</source>
        <translation>&amp;Assessment</translation>
    </message>
    <message>
        <source>&amp;Принять</source>
        <translation>&amp;Accept</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Орвалис</source>
        <translation>Orvalis</translation>
    </message>
    <message>
        <source>Фа&amp;милия</source>
        <translation>&amp;Surname</translation>
    </message>
    <message>
        <source>&amp;Имя</source>
        <translation>&amp;Given name</translation>
    </message>
    <message>
        <source>От&amp;чество</source>
        <translation>&amp;Patronymic</translation>
    </message>
    <message>
        <source>Дата рождени&amp;я</source>
        <translation>Date of &amp;birth</translation>
    </message>
    <message>
        <source>ДД/ММ/ГГГГ</source>
        <translation>DD/MM/YYYY</translation>
    </message>
    <message>
        <source>ДД/ММ/ГГГГ; неизвестные части — ?? и ????</source>
        <translation>DD/MM/YYYY; unknown parts as ?? and ????</translation>
    </message>
    <message>
        <source>открывает окно, в котором дата составляется по частям</source>
        <translation>opens a window where the date is put together part by part</translation>
    </message>
    <message>
        <source>Выбрать дату рождения</source>
        <translation>Choose the date of birth</translation>
    </message>
    <message>
        <source> Пол </source>
        <translation> Sex </translation>
    </message>
    <message>
        <source>Мужско&amp;й</source>
        <translation>&amp;Male</translation>
    </message>
    <message>
        <source>Же&amp;нский</source>
        <translation>F&amp;emale</translation>
    </message>
    <message>
        <source> Регистрация </source>
        <translation> Registration </translation>
    </message>
    <message>
        <source>Д&amp;ата</source>
        <translation>Da&amp;te</translation>
    </message>
    <message>
        <source>Дата регистрации</source>
        <translation>Date of registration</translation>
    </message>
    <message>
        <source>Ад&amp;рес</source>
        <translation>A&amp;ddress</translation>
    </message>
    <message>
        <source>Адрес регистрации</source>
        <translation>Registration address</translation>
    </message>
    <message>
        <source> Проживание </source>
        <translation> Residence </translation>
    </message>
    <message>
        <source>Да&amp;та</source>
        <translation>Si&amp;nce</translation>
    </message>
    <message>
        <source>Дата проживания</source>
        <translation>Residence since</translation>
    </message>
    <message>
        <source>Адре&amp;с</source>
        <translation>Addre&amp;ss</translation>
    </message>
    <message>
        <source>Адрес проживания</source>
        <translation>Residence address</translation>
    </message>
    <message>
        <source>Состоит в &amp;браке</source>
        <translation>Marr&amp;ied</translation>
    </message>
    <message>
        <source>Сколько &amp;лет в браке</source>
        <translation>&amp;Years married</translation>
    </message>
    <message>
        <source>целое число лет</source>
        <translation>a whole number of years</translation>
    </message>
    <message>
        <source>Работа&amp;ет</source>
        <translation>Empl&amp;oyed</translation>
    </message>
    <message>
        <source>Размер зарплат&amp;ы</source>
        <translation>Sa&amp;lary</translation>
    </message>
    <message>
        <source>число, дробная часть через запятую</source>
        <translation>a number, with a decimal comma</translation>
    </message>
    <message>
        <source>Со&amp;жительствует</source>
        <translation>&amp;Cohabits</translation>
    </message>
    <message>
        <source>Разделы характеристики</source>
        <translation>Parts of the characteristic</translation>
    </message>
    <message>
        <source>У&amp;головная ответственность</source>
        <translation>C&amp;riminal liability</translation>
    </message>
    <message>
        <source>Привлекался ранее к уг&amp;оловной ответственности</source>
        <translation>Previously held criminally lia&amp;ble</translation>
    </message>
    <message>
        <source>Добавить запись об уголовной ответственности</source>
        <translation>Add a criminal liability entry</translation>
    </message>
    <message>
        <source>&amp;Добавить</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>Изменить запись об уголовной ответственности</source>
        <translation>Change the criminal liability entry</translation>
    </message>
    <message>
        <source>И&amp;зменить</source>
        <translation>C&amp;hange</translation>
    </message>
    <message>
        <source>Удалить запись об уголовной ответственности</source>
        <translation>Delete the criminal liability entry</translation>
    </message>
    <message>
        <source>&amp;Удалить</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source> Судимости. Уголовная ответственность </source>
        <translation> Convictions. Criminal liability </translation>
    </message>
    <message>
        <source>Insert добавляет запись, Enter изменяет выбранную, Delete удаляет её</source>
        <translation>Insert adds an entry, Enter changes the selected one, Delete deletes it</translation>
    </message>
    <message>
        <source>Судимости. Уголовная ответственность</source>
        <translation>Convictions. Criminal liability</translation>
    </message>
    <message>
        <source>Администрати&amp;вная ответственность</source>
        <translation>Administrati&amp;ve liability</translation>
    </message>
    <message>
        <source>Привлекался ранее к административн&amp;ой ответственности</source>
        <translation>Previously held administratively lia&amp;ble</translation>
    </message>
    <message>
        <source>Добавить запись об административной ответственности</source>
        <translation>Add an administrative liability entry</translation>
    </message>
    <message>
        <source>Изменить запись об административной ответственности</source>
        <translation>Change the administrative liability entry</translation>
    </message>
    <message>
        <source>Удалить запись об административной ответственности</source>
        <translation>Delete the administrative liability entry</translation>
    </message>
    <message>
        <source> Судимости по административной ответственности </source>
        <translation> Administrative liability </translation>
    </message>
    <message>
        <source>Судимости по административной ответственности</source>
        <translation>Administrative liability</translation>
    </message>
    <message>
        <source>&amp;Характеристики</source>
        <translation>State&amp;ments</translation>
    </message>
    <message>
        <source>Добавить характеристику</source>
        <translation>Add a statement</translation>
    </message>
    <message>
        <source>Изменить характеристику</source>
        <translation>Change the statement</translation>
    </message>
    <message>
        <source>Удалить характеристику</source>
        <translation>Delete the statement</translation>
    </message>
    <message>
        <source> Характеристики </source>
        <translation> Statements </translation>
    </message>
    <message>
        <source>Характеристики</source>
        <translation>Statements</translation>
    </message>
    <message>
        <source>Замет&amp;ки</source>
        <translation>No&amp;tes</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Помо&amp;щь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Новый</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Открыть...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Сохранить</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Сохранить к&amp;ак...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>С&amp;айт программы</source>
        <translation>Program &amp;Website</translation>
    </message>
    <message>
        <source>&amp;Написать письмо</source>
        <translation>Write to &amp;Support</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Не&amp;давние файлы</source>
        <translation>Recent &amp;Files</translation>
    </message>
    <message>
        <source>Не удалось сохранить список недавних файлов: %1</source>
        <translation>Could not save the list of recent files: %1</translation>
    </message>
    <message>
        <source>&amp;Картотека...</source>
        <translation>Card &amp;Index...</translation>
    </message>
    <message>
        <source>Пе&amp;речитать</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Отменить</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Повторить</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Вы&amp;резать</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Копировать</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Вставить</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>О &amp;Qt</source>
        <translation>About &amp;Qt</translation>
    </message>
    <message>
        <source>Новая характеристика, файл ещё не выбран</source>
        <translation>New characteristic, no file chosen yet</translation>
    </message>
    <message>
        <source>Файл: </source>
        <translation>File: </translation>
    </message>
    <message>
        <source> — только для чтения</source>
        <translation> — read-only</translation>
    </message>
    <message>
        <source> — есть несохранённые изменения</source>
        <translation> — unsaved changes</translation>
    </message>
    <message>
        <source>Слово «%1» принято до конца работы программы: личный словарь не записан (%2)</source>
        <translation>The word “%1” is accepted until the program ends: the personal dictionary was not written (%2)</translation>
    </message>
    <message>
        <source>Дата осуждения</source>
        <translation>Date of conviction</translation>
    </message>
    <message>
        <source>Тяжесть преступления</source>
        <translation>Gravity of the offence</translation>
    </message>
    <message>
        <source>Реальное лишение свободы</source>
        <translation>Actual imprisonment</translation>
    </message>
    <message>
        <source>Несовершеннолетие</source>
        <translation>Minor</translation>
    </message>
    <message>
        <source>Отсрочка исполнения</source>
        <translation>Deferred sentence</translation>
    </message>
    <message>
        <source>Наименование характеристики</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>Как характеризуется</source>
        <translation>Assessment</translation>
    </message>
    <message>
        <source>Новая на основе &amp;текущей</source>
        <translation>New from &amp;Current</translation>
    </message>
    <message>
        <source>&amp;Адрес проживания совпадает с адресом регистрации</source>
        <translation>Residence &amp;Address Same as Registration</translation>
    </message>
    <message>
        <source>Новая на основе текущей</source>
        <translation>New from current</translation>
    </message>
    <message>
        <source>Адрес проживания совпадает с адресом регистрации</source>
        <translation>Residence address same as registration</translation>
    </message>
    <message>
        <source>Файл фраз «%1» не прочитан: %2</source>
        <translation>The phrase file “%1” was not read: %2</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Редактирование даты</source>
        <translation>Edit the Date</translation>
    </message>
    <message>
        <source>&amp;Результат</source>
        <translation>&amp;Result</translation>
    </message>
    <message>
        <source>ДД/ММ/ГГГГ; неизвестные части — ?? и ????</source>
        <translation>DD/MM/YYYY; unknown parts as ?? and ????</translation>
    </message>
    <message>
        <source> &amp;Год </source>
        <translation> &amp;Year </translation>
    </message>
    <message>
        <source>Год</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Год на единицу больше или меньше</source>
        <translation>The year one up or down</translation>
    </message>
    <message>
        <source>Год неизвестен</source>
        <translation>Year unknown</translation>
    </message>
    <message>
        <source>Выбор года</source>
        <translation>Choose the year</translation>
    </message>
    <message>
        <source> &amp;Месяц </source>
        <translation> &amp;Month </translation>
    </message>
    <message>
        <source>Месяц</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Месяц на единицу больше или меньше</source>
        <translation>The month one up or down</translation>
    </message>
    <message>
        <source>Месяц неизвестен</source>
        <translation>Month unknown</translation>
    </message>
    <message>
        <source>Выбор месяца</source>
        <translation>Choose the month</translation>
    </message>
    <message>
        <source> &amp;День </source>
        <translation> &amp;Day </translation>
    </message>
    <message>
        <source>День</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>День на единицу больше или меньше</source>
        <translation>The day one up or down</translation>
    </message>
    <message>
        <source>День неизвестен</source>
        <translation>Day unknown</translation>
    </message>
    <message>
        <source>Выбор дня</source>
        <translation>Choose the day</translation>
    </message>
    <message>
        <source>&amp;Принять</source>
        <translation>&amp;Accept</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>archive</name>
    <message>
        <source>ссылка указывает на файл, которого нет</source>
        <translation>the link points to a file that does not exist</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>файла больше нет</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>файл больше 4 МиБ</source>
        <translation>the file is larger than 4 MiB</translation>
    </message>
</context>
<context>
    <name>doc</name>
    <message>
        <source>Экспорт остановлен.</source>
        <translation>The export was stopped.</translation>
    </message>
    <message>
        <source>Ни один документ не записан.</source>
        <translation>No document was written.</translation>
    </message>
    <message numerus="yes">
        <source>В папку «%2» записан %n документ.</source>
        <translation>
            <numerusform>%n document written into “%2”.</numerusform>
            <numerusform>%n documents written into “%2”.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n документ уже был в папке и оставлен как был.</source>
        <translation>
            <numerusform>%n document was in the folder already and was left as it was.</numerusform>
            <numerusform>%n documents were in the folder already and were left as they were.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Пропущена %n характеристика: её не удалось прочитать.</source>
        <translation>
            <numerusform>%n characteristic skipped: it could not be read.</numerusform>
            <numerusform>%n characteristics skipped: they could not be read.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Не записан %n документ.</source>
        <translation>
            <numerusform>%n document not written.</numerusform>
            <numerusform>%n documents not written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Не дошла очередь до %n характеристики.</source>
        <translation>
            <numerusform>%n characteristic was not reached.</numerusform>
            <numerusform>%n characteristics were not reached.</numerusform>
        </translation>
    </message>
    <message>
        <source>Не прочитаны:</source>
        <translation>Not read:</translation>
    </message>
    <message>
        <source>Не записаны:</source>
        <translation>Not written:</translation>
    </message>
    <message>
        <source>Оставлены как были:</source>
        <translation>Left as they were:</translation>
    </message>
</context>
<context>
    <name>filewait</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>в разделе [%1] указано %2 строк, больше допустимых %3: файл повреждён</source>
        <translation>the section [%1] gives %2 rows, more than the %3 allowed: the file is damaged</translation>
    </message>
    <message>
        <source>поле «%1»: %2</source>
        <translation>the field “%1”: %2</translation>
    </message>
    <message>
        <source>%1, строка %2, «Дата осуждения»: %3</source>
        <translation>%1, row %2, “Date of conviction”: %3</translation>
    </message>
    <message>
        <source>в его разделе [main] нет ни одного ключа характеристики: это, видимо, настройки другой программы</source>
        <translation>its [main] section holds no key of a characteristic: it looks like another program&apos;s settings</translation>
    </message>
    <message>
        <source>в нём нет ни одного раздела характеристики, и это не текст INI</source>
        <translation>it holds no section of a characteristic, and it is no INI text</translation>
    </message>
    <message>
        <source>это документ JSON</source>
        <translation>it is a JSON document</translation>
    </message>
    <message>
        <source>это архив HTTP (JSON), какие сохраняют браузеры</source>
        <translation>it is an HTTP archive (JSON) as browsers save them</translation>
    </message>
    <message>
        <source>Файл «%1» — не характеристика: %2</source>
        <translation>The file “%1” is not a characteristic: %2</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл обрезан: он кончается посреди строки</source>
        <translation>the file is cut short: it ends in the middle of a line</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл «%1»: %2</source>
        <translation>Could not read the file “%1”: %2</translation>
    </message>
    <message>
        <source>в разделе [%1] было бы %2 строк, больше допустимых %3, а такой файл не открыть</source>
        <translation>the section [%1] would have %2 rows, more than the %3 allowed, and such a file would not open</translation>
    </message>
    <message>
        <source>Сколько лет в браке</source>
        <translation>Years married</translation>
    </message>
    <message>
        <source>Размер зарплаты</source>
        <translation>Salary</translation>
    </message>
    <message>
        <source>Дата регистрации</source>
        <translation>Date of registration</translation>
    </message>
    <message>
        <source>дата вне допустимого диапазона</source>
        <translation>the date is out of range</translation>
    </message>
    <message>
        <source>Дата проживания</source>
        <translation>Residence since</translation>
    </message>
    <message>
        <source>Уголовная ответственность</source>
        <translation>Criminal liability</translation>
    </message>
    <message>
        <source>Административная ответственность</source>
        <translation>Administrative liability</translation>
    </message>
    <message>
        <source>файл не характеристика: %1</source>
        <translation>the file is not a characteristic: %1</translation>
    </message>
    <message>
        <source>число строк раздела [%1] должно быть целым от 0 до %2, а не «%3»</source>
        <translation>the number of rows of the section [%1] must be a whole number from 0 to %2, not “%3”</translation>
    </message>
    <message>
        <source>%1 не является датой</source>
        <translation>%1 is not a date</translation>
    </message>
    <message>
        <source>%1 не является датой и временем</source>
        <translation>%1 is not a date and time</translation>
    </message>
    <message>
        <source>%1 не является числом</source>
        <translation>%1 is not a number</translation>
    </message>
    <message>
        <source>%1 не является целым числом</source>
        <translation>%1 is not a whole number</translation>
    </message>
    <message>
        <source>Фамилия</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Given name</translation>
    </message>
    <message>
        <source>Отчество</source>
        <translation>Patronymic</translation>
    </message>
    <message>
        <source>Адрес регистрации</source>
        <translation>Registration address</translation>
    </message>
    <message>
        <source>Адрес проживания</source>
        <translation>Residence address</translation>
    </message>
    <message>
        <source>Дата рождения</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Пол</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>Состоит в браке</source>
        <translation>Married</translation>
    </message>
    <message>
        <source>Сожительствует</source>
        <translation>Cohabits</translation>
    </message>
    <message>
        <source>Привлекался ранее к уголовной ответственности</source>
        <translation>Previously held criminally liable</translation>
    </message>
    <message>
        <source>Привлекался ранее к административной ответственности</source>
        <translation>Previously held administratively liable</translation>
    </message>
    <message>
        <source>Работает</source>
        <translation>Employed</translation>
    </message>
    <message>
        <source>Характеристики</source>
        <translation>Statements</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source> (другое имя файла «%1»)</source>
        <translation> (another name of the file “%1”)</translation>
    </message>
    <message>
        <source>Файл %1 заблокирован: %2.</source>
        <translation>The file %1 is locked: %2.</translation>
    </message>
    <message>
        <source> Убрать её не удалось: %1.</source>
        <translation> It could not be removed: %1.</translation>
    </message>
    <message>
        <source>Блокировка файла %1 (пользователь %2, компьютер %3, последнее обновление в %4) устарела, но снять её не удалось: %5.</source>
        <translation>The lock of the file %1 (user %2, computer %3, last renewed at %4) is stale, but it could not be removed: %5.</translation>
    </message>
    <message>
        <source>Файл %1 открыт в программе Орвалис: пользователь %2, компьютер %3, с %4.</source>
        <translation>The file %1 is open in Orvalis: user %2, computer %3, since %4.</translation>
    </message>
    <message>
        <source>Файл %1 сейчас записывает %2 на %3.</source>
        <translation>The file %1 is being written by %2 on %3.</translation>
    </message>
    <message>
        <source>Блокировка файла «%1» (пользователь %2, компьютер %3, последнее обновление в %4) оставлена программой, которая уже не работает: она устарела и снята.</source>
        <translation>The lock of the file “%1” (user %2, computer %3, last renewed at %4) was left by a program that no longer runs: it was stale and has been removed.</translation>
    </message>
    <message>
        <source>его блокировка (пользователь %1, компьютер %2, последнее обновление в %3) устарела, но снять её нельзя: она принадлежит другому пользователю</source>
        <translation>its lock (user %1, computer %2, last renewed at %3) is stale, but it cannot be removed: it belongs to another user</translation>
    </message>
    <message>
        <source>символическая ссылка</source>
        <translation>a symbolic link</translation>
    </message>
    <message>
        <source>папка</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>канал (FIFO)</source>
        <translation>a pipe (FIFO)</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>сокет</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>файл без сведений о том, кто его заблокировал</source>
        <translation>a file that does not say who locked it</translation>
    </message>
    <message>
        <source>файл, который не удаётся прочитать</source>
        <translation>a file that cannot be read</translation>
    </message>
    <message>
        <source>рядом с ним лежит «%1», но это не блокировка программы, а %2 (владелец — %3)</source>
        <translation>“%1” lies next to it, but it is not the program&apos;s lock but %2 (owner: %3)</translation>
    </message>
    <message>
        <source>Не прочитано однозначно и оставлено в файле как есть — исправьте, если нужно: %1</source>
        <translation>Not read unambiguously and kept in the file as it stands; correct it if needed: %1</translation>
    </message>
    <message>
        <source>%1 можно прочесть и как %2, и как %3</source>
        <translation>%1 can be read both as %2 and as %3</translation>
    </message>
    <message>
        <source>%1 не читается как дата</source>
        <translation>%1 does not read as a date</translation>
    </message>
    <message>
        <source>Файл «%1» всё время меняет другая программа (возможно, программа «Орвалис» для Windows у коллеги): он не записан. Повторите, когда она закончит сохранять.</source>
        <translation>The file “%1” keeps being changed by another program (perhaps a colleague’s Orvalis for Windows): it was not written. Try again when that program has finished saving.</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл «%1»: его всё время меняет другая программа (возможно, программа «Орвалис» для Windows у коллеги). Повторите, когда она закончит сохранять.</source>
        <translation>Could not read the file “%1”: another program keeps changing it (perhaps a colleague’s Orvalis for Windows). Try again when that program has finished saving.</translation>
    </message>
    <message>
        <source>«%1», строка %2</source>
        <translation>“%1”, row %2</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>программа для Windows читает только первые %1 знаков значения, а эти значения длиннее и записаны целиком: %2. Коллеги в ней увидят их обрезанными, а сохранив там файл, потеряют остальное</source>
        <translation>the program for Windows reads only the first %1 characters of a value, and these values are longer and were written whole: %2. Colleagues will see them cut there, and lose the rest if they save the file there</translation>
    </message>
    <message>
        <source>%1 не читается как число</source>
        <translation>%1 does not read as a number</translation>
    </message>
    <message>
        <source>Блокировка файла %1, имя владельца которой не удалось прочитать, устарела, но снять её не удалось: %2.</source>
        <translation>The lock of file %1, whose owner&apos;s name could not be read, is stale, but it could not be removed: %2.</translation>
    </message>
    <message>
        <source>Файл %1 занят: блокировку держит другая программа или компьютер, имя которого не удалось прочитать. Повторите позже.</source>
        <translation>File %1 is busy: the lock is held by another program or by a computer whose name could not be read. Try again later.</translation>
    </message>
</context>
<context>
    <name>ini</name>
    <message>
        <source>Не удалось прочитать файл «%1»: %2</source>
        <translation>Could not read the file “%1”: %2</translation>
    </message>
    <message>
        <source>файл больше 64 МиБ</source>
        <translation>the file is larger than 64 MiB</translation>
    </message>
    <message>
        <source>файл содержит нулевые байты и не является текстовым</source>
        <translation>the file contains null bytes and is not text</translation>
    </message>
    <message>
        <source>в файле больше %1 разделов и ключей: файл повреждён</source>
        <translation>the file has more than %1 sections and keys: the file is damaged</translation>
    </message>
    <message>
        <source>недопустимое имя раздела «%1»</source>
        <translation>the section name “%1” is not allowed</translation>
    </message>
    <message>
        <source>недопустимое имя ключа «%1»</source>
        <translation>the key name “%1” is not allowed</translation>
    </message>
    <message>
        <source>в файле было бы больше %1 разделов и ключей, а такой файл не открыть</source>
        <translation>the file would have more than %1 sections and keys, and such a file would not open</translation>
    </message>
    <message>
        <source>файл получился бы больше 64 МиБ, а такой файл не открыть</source>
        <translation>the file would be larger than 64 MiB, and such a file would not open</translation>
    </message>
    <message>
        <source>ошибка записи</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Could not write the file “%1”: %2</translation>
    </message>
    <message>
        <source>файл начинается с метки кодировки UTF-8, но текст в нём не в UTF-8 (возможно, в Windows-1251), и записать его, не испортив букв, нельзя. Сохраните файл в одной кодировке (например, уберите метку в текстовом редакторе) и повторите</source>
        <translation>the file begins with a UTF-8 byte order mark, but its text is not UTF-8 (it may be Windows-1251), and it cannot be written without spoiling its letters. Save the file in one encoding (for example, remove the mark in a text editor) and try again</translation>
    </message>
    <message>
        <source>в тексте есть байты, которые не являются текстом UTF-8, а файл записан в UTF-8</source>
        <translation>the text holds bytes that are not UTF-8 text, and the file is written in UTF-8</translation>
    </message>
</context>
<context>
    <name>orvalis-har</name>
    <message>
        <source>у параметра «%1» не бывает значения</source>
        <translation>the option “%1” takes no value</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>у параметра «%1» нет значения</source>
        <translation>the option “%1” has no value</translation>
    </message>
    <message>
        <source>--force: записать файл, даже если он открыт в программе Орвалис.
</source>
        <translation>--force: write the file even when it is open in Orvalis.
</translation>
    </message>
    <message>
        <source>файл «%1» не найден</source>
        <translation>file “%1” not found</translation>
    </message>
    <message>
        <source>не удалось прочитать стандартный ввод</source>
        <translation>could not read the standard input</translation>
    </message>
    <message>
        <source>стандартный ввод</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>предупреждение: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message>
        <source> Чтобы записать его всё равно, укажите --force.</source>
        <translation> To write it all the same, give --force.</translation>
    </message>
    <message>
        <source>в файле «%1» нет ключа «%2» в разделе [%3]</source>
        <translation>the file “%1” has no key “%2” in the section [%3]</translation>
    </message>
    <message>
        <source>«%1» не является папкой</source>
        <translation>“%1” is not a folder</translation>
    </message>
    <message>
        <source>папка «%1» не найдена</source>
        <translation>folder “%1” not found</translation>
    </message>
    <message>
        <source>предупреждение: не просмотрены ссылки на папки вне «%1» или системные (/proc, /sys, /dev): %2</source>
        <translation>warning: links to folders outside “%1” or to system ones (/proc, /sys, /dev) were not followed: %2</translation>
    </message>
    <message>
        <source>файла больше нет</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>не удалось запустить «%1»</source>
        <translation>could not start “%1”</translation>
    </message>
    <message>
        <source>не найдена программа orvalis-har-export, которая пишет документы</source>
        <translation>orvalis-har-export, which writes the documents, was not found</translation>
    </message>
    <message>
        <source>Подробнее: orvalis-har %1 --help</source>
        <translation>More: orvalis-har %1 --help</translation>
    </message>
    <message>
        <source>не удалось записать стандартный вывод: %1</source>
        <translation>could not write the standard output: %1</translation>
    </message>
    <message>
        <source>не указана команда</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>— чтение и запись файлов характеристик (.har).</source>
        <translation>— reads and writes characteristic files (.har).</translation>
    </message>
    <message>
        <source>неизвестная команда «%1»</source>
        <translation>unknown command “%1”</translation>
    </message>
    <message>
        <source>неверное число аргументов команды %1</source>
        <translation>wrong number of arguments of the command %1</translation>
    </message>
    <message>
        <source>«--json» и «--csv» вместе не бывают</source>
        <translation>“--json” and “--csv” do not go together</translation>
    </message>
    <message>
        <source>неизвестный вид документа «%1»: характеристика или сведения</source>
        <translation>unknown kind of document “%1”: характеристика or сведения</translation>
    </message>
    <message>
        <source>дата «%1» не в виде ДД.ММ.ГГГГ</source>
        <translation>the date “%1” is not DD.MM.YYYY</translation>
    </message>
    <message>
        <source>формат документа определяется расширением: .pdf, .odt, .docx или .html</source>
        <translation>the extension tells the document&apos;s format: .pdf, .odt, .docx or .html</translation>
    </message>
    <message>
        <source>«%1» не является папкой: документы папки пишутся в папку</source>
        <translation>“%1” is not a folder: a folder&apos;s documents are written into a folder</translation>
    </message>
    <message>
        <source>использование: orvalis-har export [--kind характеристика|сведения] [--blank BLANK.ini] [--date ДД.ММ.ГГГГ] [--number НОМЕР]
       [--request-number НОМЕР] [--request-date ДД.ММ.ГГГГ] [--addressee АДРЕСАТ] [--purpose КУДА] FILE OUT
       orvalis-har export [те же параметры] [--format pdf|odt|docx|html] [--replace] DIR OUTDIR</source>
        <translation>usage: orvalis-har export [--kind характеристика|сведения] [--blank BLANK.ini] [--date DD.MM.YYYY] [--number NUMBER]
       [--request-number NUMBER] [--request-date DD.MM.YYYY] [--addressee ADDRESSEE] [--purpose WHERE] FILE OUT
       orvalis-har export [the same options] [--format pdf|odt|docx|html] [--replace] DIR OUTDIR</translation>
    </message>
    <message>
        <source>Использование:
  orvalis-har dump FILE             вывести характеристику в JSON
  orvalis-har write [--force] FILE  сохранить характеристику из JSON
                                    со стандартного ввода
  orvalis-har get FILE SECTION KEY [DEFAULT]
                                    вывести значение одного ключа
  orvalis-har set [--force] FILE SECTION KEY VALUE
                                    записать значение одного ключа
  orvalis-har export [ПАРАМЕТРЫ] FILE OUT
                                    сохранить характеристику как документ:
                                    OUT.pdf, OUT.odt, OUT.docx или OUT.html
      --kind характеристика|сведения
                                    вид документа (характеристика)
      --blank BLANK.ini             бланк (иначе бланк.ini в папке FILE
                                    или выше)
      --date ДД.ММ.ГГГГ             дата документа (сегодня)
      --number НОМЕР                исходящий номер документа
      --request-number НОМЕР        номер запроса, на который он ответ
      --request-date ДД.ММ.ГГГГ     дата этого запроса
      --addressee ТЕКСТ             адресат (иначе бланка; \n - новая
                                    строка)
      --purpose ТЕКСТ               куда документ выдан для представления
  orvalis-har export [ПАРАМЕТРЫ] DIR OUTDIR
                                    все характеристики папки и её подпапок
                                    как документы в папку OUTDIR
      --format pdf|odt|docx|html    формат документов (pdf)
      --replace                     заменять документы, которые уже есть
  orvalis-har list DIR [--json | --csv]
                                    картотека: все характеристики папки
                                    и её подпапок
  orvalis-har find [-0] DIR WORD... файлы характеристик, в которых есть
                                    все слова (как поиск в картотеке)
      -0, --null                    имена через нулевой байт, а не через
                                    перевод строки
  orvalis-har --help | --version

FILE «-» у dump, get и export — стандартный ввод. --help и --version
можно указать и после команды.
</source>
        <translation>Usage:
  orvalis-har dump FILE             print the characteristic as JSON
  orvalis-har write [--force] FILE  save the characteristic from JSON
                                    on the standard input
  orvalis-har get FILE SECTION KEY [DEFAULT]
                                    print the value of one key
  orvalis-har set [--force] FILE SECTION KEY VALUE
                                    write the value of one key
  orvalis-har export [OPTIONS] FILE OUT
                                    save the characteristic as a document:
                                    OUT.pdf, OUT.odt, OUT.docx or OUT.html
      --kind характеристика|сведения
                                    the kind of document (характеристика)
      --blank BLANK.ini             the blank (else бланк.ini in the folder
                                    of FILE or above)
      --date DD.MM.YYYY             the document&apos;s date (today)
      --number NUMBER               the document&apos;s outgoing number
      --request-number NUMBER       the number of the request it answers
      --request-date DD.MM.YYYY     the date of that request
      --addressee TEXT              the addressee (else the blank&apos;s; \n
                                    starts a new line)
      --purpose TEXT                where the document is to be presented
  orvalis-har export [OPTIONS] DIR OUTDIR
                                    every characteristic of the folder and
                                    its subfolders as documents in OUTDIR
      --format pdf|odt|docx|html    the documents&apos; format (pdf)
      --replace                     replace documents that exist already
  orvalis-har list DIR [--json | --csv]
                                    card index: every characteristic of
                                    the folder and its subfolders
  orvalis-har find [-0] DIR WORD... characteristic files that hold every
                                    word (as the card index searches)
      -0, --null                    end each name with a NUL byte, not
                                    with a line break
  orvalis-har --help | --version

FILE &quot;-&quot; of dump, get and export is the standard input. --help and
--version may follow the command too.
</translation>
    </message>
    <message>
        <source>неизвестный формат «%1»: pdf, odt, docx или html</source>
        <translation>unknown format “%1”: pdf, odt, docx or html</translation>
    </message>
    <message>
        <source>предупреждение: «%1»: %2</source>
        <translation>warning: “%1”: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: %2</source>
        <translation>Could not write the file “%1”: %2</translation>
    </message>
    <message>
        <source>orvalis-har: предупреждение: </source>
        <translation>orvalis-har: warning: </translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: аргумент «%2» — не текст UTF-8 (возможно, он набран в Windows-1251). Передайте его в UTF-8; файл не изменён.</source>
        <translation>Could not write the file “%1”: the argument “%2” is not UTF-8 text (perhaps it was typed in Windows-1251). Pass it in UTF-8; the file is unchanged.</translation>
    </message>
    <message>
        <source>Не удалось записать файл «%1»: после записи %2</source>
        <translation>Could not write the file “%1”: after the write %2</translation>
    </message>
    <message>
        <source>предупреждение: не просмотрены папки, которые повторяют папку выше (на сервере ссылка на саму себя или вложенность глубже %1 папок): %2</source>
        <translation>warning: folders that repeat a folder above them were not looked at (a link to itself on the server, or folders nested deeper than %1): %2</translation>
    </message>
    <message>
        <source>orvalis-har: предупреждение: не просмотрены папки, путь к которым длиннее %1 байт, и всё, что в них: %2
</source>
        <translation>orvalis-har: warning: folders whose path is longer than %1 bytes, and all in them, were not looked at: %2
</translation>
    </message>
</context>
<context>
    <name>session</name>
    <message>
        <source>не удалось создать папку «%1»</source>
        <translation>could not create the folder “%1”</translation>
    </message>
    <message>
        <source>копии «%1» больше нет</source>
        <translation>the copy “%1” is gone</translation>
    </message>
    <message>
        <source>программа завершается</source>
        <translation>the program is ending</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>%1; файл настроек не будет перезаписан, а отложить его не удалось: %2</source>
        <translation>%1; the settings file will not be overwritten, and it could not be set aside: %2</translation>
    </message>
    <message>
        <source>%1.
Это файл настроек; он сохранён как «%2», а программа начинает с настроек по умолчанию: недавние файлы, папка картотеки и бланк документа не восстановлены.</source>
        <translation>%1.
This is the settings file; it has been kept as “%2”, and the program starts with the default settings: the recent files, the card index folder and the document letterhead are not restored.</translation>
    </message>
    <message>
        <source>Не удалось создать папку «%1»</source>
        <translation>Could not create the folder “%1”</translation>
    </message>
    <message>
        <source>не удалось прочитать список недавних файлов рабочего стола «%1»: %2</source>
        <translation>could not read the desktop’s list of recent files “%1”: %2</translation>
    </message>
    <message>
        <source>список недавних файлов рабочего стола «%1» — не XBEL; он оставлен как есть</source>
        <translation>the desktop’s list of recent files “%1” is no XBEL; it was left as it is</translation>
    </message>
    <message>
        <source>не удалось записать список недавних файлов рабочего стола «%1»: %2</source>
        <translation>could not write the desktop’s list of recent files “%1”: %2</translation>
    </message>
</context>
<context>
    <name>spelling</name>
    <message>
        <source>не удалось создать папку «%1»</source>
        <translation>could not create the folder “%1”</translation>
    </message>
</context>
<context>
    <name>storage</name>
    <message>
        <source>это не обычный файл (канал, устройство или сокет)</source>
        <translation>this is not a regular file (a pipe, a device or a socket)</translation>
    </message>
    <message>
        <source>это символическая ссылка другого пользователя в папке, которую могут менять другие: по такой ссылке программа не переходит</source>
        <translation>this is another user&apos;s symbolic link in a folder that others can change: the program does not follow such a link</translation>
    </message>
    <message>
        <source>файл менялся, пока его читали: другая программа записывает его прямо сейчас</source>
        <translation>the file changed while it was read: another program is writing it right now</translation>
    </message>
    <message>
        <source>на диске нет свободного места</source>
        <translation>there is no free space on the disk</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>нет прав доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>папка или файл не существует</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>файл слишком велик для файловой системы</source>
        <translation>the file is too large for the file system</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is busy in another program</translation>
    </message>
    <message>
        <source>сетевой файл стал недоступен</source>
        <translation>the network file became unavailable</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>системная ошибка %1 (%2)</source>
        <translation>system error %1 (%2)</translation>
    </message>
    <message>
        <source>нет прав на запись в папку «%1»</source>
        <translation>no permission to write to the folder “%1”</translation>
    </message>
    <message>
        <source>папка «%1» не существует</source>
        <translation>the folder “%1” does not exist</translation>
    </message>
    <message>
        <source>«%1» не является папкой</source>
        <translation>“%1” is not a folder</translation>
    </message>
    <message>
        <source>файл записан, но папку не удалось сохранить на диск: %1</source>
        <translation>the file is written, but the folder could not be saved to disk: %1</translation>
    </message>
    <message>
        <source>%1; прежнее содержимое файла сохранено в «%2»</source>
        <translation>%1; the file&apos;s former content is kept in “%2”</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>файл защищён от записи</source>
        <translation>the file is write-protected</translation>
    </message>
    <message>
        <source>нет связи с сервером общей папки: сервер недоступен или папка отключена. Проверьте сеть и подключите папку снова</source>
        <translation>no connection to the shared folder’s server: the server cannot be reached or the folder is unmounted. Check the network and mount the folder again</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода: сервер общей папки не отвечает или папка отключена. Проверьте сеть и подключите папку снова</source>
        <translation>input/output error: the shared folder’s server does not answer or the folder is unmounted. Check the network and mount the folder again</translation>
    </message>
    <message>
        <source>файл на сервере занят другой программой (возможно, его сейчас записывает программа под Windows): повторите сохранение чуть позже</source>
        <translation>the file on the server is held by another program (perhaps the Windows program is writing it now): save again in a moment</translation>
    </message>
    <message>
        <source>файл пуст или обрезан</source>
        <translation>the file is empty or cut short</translation>
    </message>
    <message>
        <source>файла нет на месте</source>
        <translation>the file is missing</translation>
    </message>
    <message>
        <source>%1: прошлая запись этого файла была прервана, а его прежнее содержимое лежит рядом, в копии «%2». Чтобы вернуть его, скопируйте эту копию в «%3» (например, cp &quot;%2&quot; &quot;%3&quot;) и повторите сохранение</source>
        <translation>%1: the last save of this file was interrupted, and its former content lies beside it in the copy “%2”. To get it back, copy that copy to “%3” (for example, cp &quot;%2&quot; &quot;%3&quot;) and save again</translation>
    </message>
    <message>
        <source>общая папка или диск, где файл был открыт, больше не подключены: на их месте теперь папка этого компьютера, и файл был бы записан в неё. Подключите общую папку (диск) снова и повторите сохранение или сохраните файл в другое место</source>
        <translation>the shared folder or disk the file was opened on is no longer mounted: a folder of this computer is in its place now, and the file would be written there. Mount the shared folder (disk) again and save again, or save the file elsewhere</translation>
    </message>
</context>
</TS>
