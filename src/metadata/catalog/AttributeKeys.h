#pragma once
// The keys of the attribute catalogue, one named constant per entry, in
// catalogue order. Code names an attribute only through these constants; the
// comment after each is the attribute's title.
// Names: the section kind's suffix and the entry's position in its section's
// group, 00 being the entry titled with the section keyword.
// clang-format off

namespace zavek {

// The placeholder that no section layout may use.
inline constexpr char attrKey_NO_ATTRIBUTE[] = "C4A3ABD2-27BE-474E-BEBE-3E0632FF5ED6";  // NO_ATTRIBUTE

// Section OPERATIONMODES.
inline constexpr char attrKey_OM_00[] = "398AAE9A-52D4-4142-8D26-F5BF953688CE";  // OPERATIONMODES
inline constexpr char attrKey_OM_01[] = "27ECBEE6-E266-47D5-A107-45252269DCB2";  // 1.1 Число ошибок по каждому коду, выводимых в протокол
inline constexpr char attrKey_OM_02[] = "92B06CC2-1A08-42A2-8919-46208588A7DA";  // 1.2 Флаг формирования текстового файла
inline constexpr char attrKey_OM_03[] = "6CFB34BF-6C1D-472F-9984-204488245826";  // 1.3 СУБД, используемая на рабочем месте АС Олмера
inline constexpr char attrKey_OM_04[] = "4A30C57E-AD8F-43FA-9144-08A45C4B9E92";  // 1.4 Флаг формирования файлов с отбракованными записями
inline constexpr char attrKey_OM_05[] = "7F9AA530-D150-470B-99B1-C7CBE396FEB8";  // 1.5 Флаг формирования файлов с исключенными записями
inline constexpr char attrKey_OM_06[] = "D5128E59-0F70-4C9F-97D4-D09BFB02C1AD";  // 1.6 Флаг вычисления хэш-значения на результирующие файлы
inline constexpr char attrKey_OM_07[] = "24846AF2-0D1C-4D46-96BB-172AE55794EF";  // 1.7 Номер ГОСТ, используемого для вычисления хэш-значения
inline constexpr char attrKey_OM_08[] = "A9909572-3361-46CD-8E4D-491688414D67";  // 1.8 Длина хэш-значения
inline constexpr char attrKey_OM_09[] = "99E45332-731A-4ED9-BFFF-630F489EAC13";  // 1.9 Флаг управления выполнением контроля по XSD файлу
inline constexpr char attrKey_OM_10[] = "BD67826F-3C3F-4D47-B5E1-EFFC83FDF14A";  // 1.10 Флаг управления выполнением логического контроля.
inline constexpr char attrKey_OM_11[] = "9F7DB533-A439-4867-9034-2C8AE39ED0F9";  // 1.11 Флаг управления добавлением даты к значению поля типа "ВРЕМЯ".
inline constexpr char attrKey_OM_12[] = "277C167D-7127-4B16-AF41-62AAC54BF4DF";  // 1.12 Флаг формирования файлов с Negative запиcями
inline constexpr char attrKey_OM_13[] = "7BEF0E73-C47C-4062-ABA5-7F9716CB36E2";  // 1.13 Флаг формирования расширенной статистики в разрезе имен полей данных.
inline constexpr char attrKey_OM_14[] = "CDC35DDD-D857-4D6A-A98E-C4FBEDA200D5";  // 1.14 Флаг дочитывания заголовка Xml-файла после секции данных.

// Section DBWRITEINFO.
inline constexpr char attrKey_DBWRI_00[] = "B0DB2C18-DDD0-4FAC-9EA5-244E06F70E18";  // DBWRITEINFO
inline constexpr char attrKey_DBWRI_01[] = "AEEF8DD5-C4AA-4F1E-B123-B9F77219CE47";  // Путь к файлу настроек импорта данных в БД

// Section OLMDATASETMETADATA.
inline constexpr char attrKey_ODSMD_00[] = "7A12CABA-7A3F-4FA0-8210-739A35C31B43";  // OLMDATASETMETADATA
inline constexpr char attrKey_ODSMD_01[] = "7D187702-9F87-4E93-8983-1A6475FD5E62";  // 2.1 Версия структуры метаданных
inline constexpr char attrKey_ODSMD_02[] = "9F8D3A7F-AB9F-4055-9C4D-E29CA6D35F68";  // 2.2 Количество загружаемых наборов данных
inline constexpr char attrKey_ODSMD_03[] = "E5C102E9-3433-4986-83E8-4F279D0FA3AE";  // 2.3 Минимальная допустимая версия Завек

// Section OLMDATASETMETADATA\DATASET.
inline constexpr char attrKey_ODSMD_DS_00[] = "B72324C5-193B-41F0-B604-346240A27FFD";  // OLMDATASETMETADATA\DATASET
inline constexpr char attrKey_ODSMD_DS_01[] = "17DD65C6-2DAA-4616-8C73-2D83FD0B893B";  // 4.1 Идентификатор описания загружаемого набора данных
inline constexpr char attrKey_ODSMD_DS_02[] = "AAC81574-5C51-4F86-8D96-2D87609C6A3B";  // 4.2 Описание загружаемого набора данных
inline constexpr char attrKey_ODSMD_DS_03[] = "2981051B-21A9-4160-9090-5EE09B2F269C";  // 4.3 Вариант использования загружаемого набора данных
inline constexpr char attrKey_ODSMD_DS_04[] = "A7264955-3C41-4C08-B14C-FEBCA0375D6E";  // 4.4 Вид предоставления загружаемого набора данных
inline constexpr char attrKey_ODSMD_DS_05[] = "421471E4-D216-4AD0-B97F-63D9ED8C14AC";  // 4.5 Разделитель строк/записей выходного файла
inline constexpr char attrKey_ODSMD_DS_06[] = "B4D22454-2171-4FAD-8104-AB60B25814E9";  // 4.6 Разделитель полей выходного файла
inline constexpr char attrKey_ODSMD_DS_07[] = "C9D16B4A-B7C4-4875-BC09-6821CEA2C965";  // 4.7 Маска запрашиваемого формата даты
inline constexpr char attrKey_ODSMD_DS_08[] = "E079FD74-CC31-40A7-9D25-8353B9C44038";  // 4.8 Маска запрашиваемого формата времени
inline constexpr char attrKey_ODSMD_DS_09[] = "A70B8537-420C-452C-AEC8-9098D32EF8E7";  // 4.9 Маска запрашиваемого формата даты-времени
inline constexpr char attrKey_ODSMD_DS_10[] = "3556FCED-5996-4D14-A7FB-56DA5D40BD4F";  // 4.10 Разделитель целой и дробной части вещественного числа в выходном файле
inline constexpr char attrKey_ODSMD_DS_11[] = "39AD2AB1-4316-4D70-9E4C-8F8EEE69C97C";  // 4.11 Кодировка выходного файла
inline constexpr char attrKey_ODSMD_DS_12[] = "41CF04B7-98CE-47D0-9AAC-CBC302DFC77B";  // 4.12 Используемая критичность сообщений
inline constexpr char attrKey_ODSMD_DS_13[] = "AB516EA6-A4E5-4086-862A-790928AAC670";  // 4.13 Направление вывода выходных данных
inline constexpr char attrKey_ODSMD_DS_14[] = "96FB9086-AC6B-4B27-90EF-183C6665FEB3";  // 4.14 Значение для обрамления текстовых полей ЗНД.
inline constexpr char attrKey_ODSMD_DS_15[] = "97A0FE55-106E-4A95-B3E7-709BB13EEA2E";  // 4.15 Значение для замены символов в значении поля ЗНД, совпадающих с разделителем полей ЗНД.
inline constexpr char attrKey_ODSMD_DS_16[] = "34892423-33A6-4054-ACBC-7F0EB603582B";  // Идентификатор экземпляра описания набора данных
inline constexpr char attrKey_ODSMD_DS_17[] = "31CA20AE-987F-4535-974F-7D027BFA6232";  // Номер заявки
inline constexpr char attrKey_ODSMD_DS_18[] = "29658BC5-66C7-47DF-AFAD-8905C9C617E9";  // Номер пункта заявки
inline constexpr char attrKey_ODSMD_DS_19[] = "4DD9502F-840D-4BE8-B1EB-B660033F2E11";  // Дата заявки
inline constexpr char attrKey_ODSMD_DS_20[] = "15F2AD98-FFAC-4AD8-A605-1B9CD62A7E9D";  // Идентификатор заявки
inline constexpr char attrKey_ODSMD_DS_21[] = "2D4C25D3-A04D-4AD4-B81E-BD09BD7D02A9";  // Установленная пунктом заявки плановая дата предоставления набора данных
inline constexpr char attrKey_ODSMD_DS_22[] = "E82CA8AB-FF54-4DD8-9A18-4AFA95481B1C";  // Установленная пунктом заявки фактическая дата предоставления набора данных

// Section OLMDATASETMETADATA\DATASET\REQUESTINFO.
inline constexpr char attrKey_ODSMD_DS_RQ_00[] = "130B64FE-03AC-48FC-B354-441420F9623B";  // OLMDATASETMETADATA\DATASET\REQUESTINFO
inline constexpr char attrKey_ODSMD_DS_RQ_01[] = "10A4B1C0-A2F3-4E9E-A315-1A641A30D995";  // Идентификатор заявки
inline constexpr char attrKey_ODSMD_DS_RQ_02[] = "9CA4AC27-575F-4EBC-A3FE-51E31C4F057F";  // Номер заявки
inline constexpr char attrKey_ODSMD_DS_RQ_03[] = "CBA4773F-B73E-4C85-ABD2-24110F6EDBA8";  // Дата заявки
inline constexpr char attrKey_ODSMD_DS_RQ_04[] = "B902CD4D-2FAE-4835-8324-2A5DED8EA2F8";  // Номер пункта заявки
inline constexpr char attrKey_ODSMD_DS_RQ_05[] = "6024A24A-9583-497F-924B-3C2A3D9998CF";  // Плановая дата предоставления информации
inline constexpr char attrKey_ODSMD_DS_RQ_06[] = "78C59989-90DF-402D-9E88-9C629D632D61";  // Фактическая дата предоставления информации
inline constexpr char attrKey_ODSMD_DS_RQ_07[] = "F301B950-A318-4A0A-9986-2C39B8B97B7A";  // Информация о Пути размещения на ресурсе ПО
inline constexpr char attrKey_ODSMD_DS_RQ_08[] = "FAE171FB-8EBB-471B-B5B6-AC83715A5EB7";  // Примечание

// Section OLMDATASETMETADATA\DATASET\FIELDS.
inline constexpr char attrKey_ODSMD_DS_FLD_00[] = "C4C86803-210A-44D1-A32D-673C4677C5CC";  // OLMDATASETMETADATA\DATASET\FIELDS
inline constexpr char attrKey_ODSMD_DS_FLD_01[] = "F07BEA1A-33CB-4088-9956-F6C6F61DDEAF";  // 6.1 Количество полей
inline constexpr char attrKey_ODSMD_DS_FLD_02[] = "1E92A152-5F94-4D86-A266-5B10CED108A3";  // 6.2 Порядковый номер поля
inline constexpr char attrKey_ODSMD_DS_FLD_03[] = "4CB80755-8E95-42EC-8327-0740AE4A3DAF";  // 6.3 Идентификатор поля
inline constexpr char attrKey_ODSMD_DS_FLD_04[] = "145D458C-AC46-446D-AAF5-848936CB4540";  // 6.4 Наименование поля
inline constexpr char attrKey_ODSMD_DS_FLD_05[] = "0A4C77CC-2111-4B63-82F2-022B78B9A605";  // 6.5 Тип поля
inline constexpr char attrKey_ODSMD_DS_FLD_06[] = "ACD70C9F-84F6-4946-ABB6-A119E7B51D08";  // 6.6 Разрядность поля
inline constexpr char attrKey_ODSMD_DS_FLD_07[] = "2CC928A2-0ABC-49B3-9FA0-0F9E5DB07B30";  // 6.7 Размерность поля
inline constexpr char attrKey_ODSMD_DS_FLD_08[] = "E5D0951E-E0BF-402F-A7DF-AFE9E9CF3408";  // 6.8 Маска формата внешнего представления значения поля
inline constexpr char attrKey_ODSMD_DS_FLD_09[] = "0E50967A-6B07-46E3-9115-3C1BD957E331";  // 6.9 Значение для инициализации поля
inline constexpr char attrKey_ODSMD_DS_FLD_10[] = "82018812-1CE6-4CE1-BD43-7300BC0F0D67";  // 6.10 Варианты значения поля
inline constexpr char attrKey_ODSMD_DS_FLD_11[] = "A57DE873-51C7-4F70-B7B2-218783C6795D";  // 6.11 Набор допустимых значений поля
inline constexpr char attrKey_ODSMD_DS_FLD_12[] = "8882AC6D-BAF3-407A-AD67-DAF76F905944";  // 6.12 Набор недопустимых значений поля
inline constexpr char attrKey_ODSMD_DS_FLD_13[] = "C29AA585-C879-4D2C-9C8E-86C7567877D0";  // 6.13 Допустимость отсутствия описания поля в предоставленной ПЛ расшифровке
inline constexpr char attrKey_ODSMD_DS_FLD_14[] = "917434A3-FAAA-4572-A3C0-F06DC772031F";  // 6.14 Набор значений поля, игнорируемых для преобразования в указанный тип
inline constexpr char attrKey_ODSMD_DS_FLD_15[] = "474951E5-CFE3-41A3-8D4A-460D77DB9274";  // 6.15 Маска значения поля
inline constexpr char attrKey_ODSMD_DS_FLD_16[] = "CA6C18A4-02F9-45C9-8973-F0DF620277DC";  // 6.16 Значение, интерпретируемое как неизвестное
inline constexpr char attrKey_ODSMD_DS_FLD_17[] = "A1CEF82F-8AEA-43C7-B05B-FE5F8B2582A7";  // 6.17 Значение, интерпретируемое как «пустое»
inline constexpr char attrKey_ODSMD_DS_FLD_18[] = "32A739DE-AD79-4535-B465-7495DA8313D7";  // 6.18 Значение, интерпретируемое как отсутствие необходимости в наличии значения для СУБД Oracle
inline constexpr char attrKey_ODSMD_DS_FLD_19[] = "5645AED6-4064-4E9A-8D22-A5D1F5DBFEB0";  // 6.19 Значение, интерпретируемое как отсутствие необходимости в наличии значения для СУБД MS SQL
inline constexpr char attrKey_ODSMD_DS_FLD_20[] = "6574FB9D-8459-407D-9BBE-B2C0A1B2F1F0";  // 6.20 Маска для извлечения обязательной составляющей значения поля
inline constexpr char attrKey_ODSMD_DS_FLD_21[] = "A7217BA5-FDDD-4014-B196-8881328C479E";  // 6.21 Значение обязательной составляющей в значении поля, интерпретируемое как неизвестное
inline constexpr char attrKey_ODSMD_DS_FLD_22[] = "6255B645-D2B2-4544-B579-E64C055C7CC3";  // 6.22 Признак необходимости игнорирования поля при формировании загружаемого набора данных.

// Section OLMDATASETMETADATA\DATASET\VARS.
inline constexpr char attrKey_ODSMD_DS_VAR_00[] = "20639B52-DFD7-435E-B1A6-D3EA303C7DFF";  // OLMDATASETMETADATA\DATASET\VARS
inline constexpr char attrKey_ODSMD_DS_VAR_01[] = "5BBCE7F9-31A3-4A73-BB83-93DB06B0ACBB";  // 6.1 Количество переменных
inline constexpr char attrKey_ODSMD_DS_VAR_02[] = "8A3877A7-3DC0-4FCC-A247-D89ACC48FDCE";  // 6.2 Порядковый номер переменной
inline constexpr char attrKey_ODSMD_DS_VAR_03[] = "6E70F875-C012-422F-80EE-B01969960793";  // 6.3 Идентификатор переменной
inline constexpr char attrKey_ODSMD_DS_VAR_04[] = "F1BF89C1-ED3F-4A12-96A1-AF550FA2F888";  // 6.4 Флаг множественного значения переменной
inline constexpr char attrKey_ODSMD_DS_VAR_05[] = "C50CAAC7-186D-4D9D-976E-00E97926DE05";  // 6.5 Идентификатор справочника
inline constexpr char attrKey_ODSMD_DS_VAR_06[] = "4C8E0657-3202-44CB-BFE1-393207024D01";  // 6.6 Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_ODSMD_DS_VAR_07[] = "D3A801EF-AAC9-4234-9584-A653D7F746E5";  // 6.7 Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_ODSMD_DS_VAR_08[] = "71C7AD6E-5BFE-4C35-8DB3-F5E6E2958B20";  // 6.8 Идентификатор поля справочника для поиска
inline constexpr char attrKey_ODSMD_DS_VAR_09[] = "7E6A7DA6-E956-4DFE-A00F-590255A33859";  // 6.9 Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_VAR_10[] = "2EAB3C09-2485-4C3C-8A5E-95B9B5FF4043";  // 6.10 Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_VAR_11[] = "36545850-23F3-4FF0-B9C2-3A8D7AB1EBF3";  // 6.11 Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_VAR_12[] = "FD9093AF-27F7-4282-B51B-61A28B8EBA4E";  // 6.12 Правило получения значения переменной
inline constexpr char attrKey_ODSMD_DS_VAR_13[] = "09BCF541-2428-4672-AC67-ADC26CB9D662";  // 6.13 Вид правила получения значения переменной
inline constexpr char attrKey_ODSMD_DS_VAR_14[] = "1DD613FC-A011-4555-A696-1F48C0D2CBFE";  // 6.14 Код сообщения
inline constexpr char attrKey_ODSMD_DS_VAR_15[] = "0D281AFE-7806-4E87-8C83-B45C6C4C6B15";  // 6.15 Вариант реакции на ошибку

// Section OLMDATASETMETADATA\DATASET\CONSTS.
inline constexpr char attrKey_ODSMD_DS_CON_00[] = "2CDF9D51-7AA7-4CE6-A188-6F39536136E8";  // OLMDATASETMETADATA\DATASET\CONSTS
inline constexpr char attrKey_ODSMD_DS_CON_01[] = "83A28B2A-39B8-45B4-9F6C-57DB792A7516";  // 7.1 Количество констант
inline constexpr char attrKey_ODSMD_DS_CON_02[] = "5ECF5333-C0CB-4441-85A1-FD6A50A6B75D";  // 7.2 Порядковый номер константы
inline constexpr char attrKey_ODSMD_DS_CON_03[] = "929E7B81-30DE-423E-9B58-2A4A41A48606";  // 7.3 Идентификатор константы
inline constexpr char attrKey_ODSMD_DS_CON_04[] = "5350FE20-76CB-4401-9795-96507403C5FD";  // 7.4 Тип константы
inline constexpr char attrKey_ODSMD_DS_CON_05[] = "F6AD00F7-0199-40FF-B1F5-1C634D3A73AC";  // 7.5 Значение константы

// Section OLMDATASETMETADATA\DATASET\RULES.
inline constexpr char attrKey_ODSMD_DS_RUL_00[] = "78EFD39C-3426-48E7-BC2A-D809028A1E77";  // OLMDATASETMETADATA\DATASET\RULES
inline constexpr char attrKey_ODSMD_DS_RUL_01[] = "BE646D28-F3DC-4604-BEE2-50874061CAB0";  // 8.1 Количество правил
inline constexpr char attrKey_ODSMD_DS_RUL_02[] = "1D014F5B-29EF-4747-B9B3-1FC64A69221B";  // 8.2 Порядковый номер правила
inline constexpr char attrKey_ODSMD_DS_RUL_03[] = "FB953DBF-078C-4B9E-90F8-81BFAAF82C56";  // 8.3 Идентификатор правила
inline constexpr char attrKey_ODSMD_DS_RUL_04[] = "EB71CF7E-A7E1-42A8-A4E4-60186E697E30";  // 8.4 Описание правила
inline constexpr char attrKey_ODSMD_DS_RUL_05[] = "4E9A8A15-1500-43D0-8DA8-BA9A79EDED75";  // 8.5 Формулировка правила
inline constexpr char attrKey_ODSMD_DS_RUL_06[] = "D019BA28-2829-4DEC-9124-0969AA0A08DC";  // 8.6 Код сообщения
inline constexpr char attrKey_ODSMD_DS_RUL_07[] = "0250102A-0244-4CD6-90CD-6EAF80F04905";  // 8.7 Набор идентификаторов переменных с актуальными сообщениями
inline constexpr char attrKey_ODSMD_DS_RUL_08[] = "08669358-96BF-42FB-8FDE-4D39A7EB1433";  // 8.8 Признак управления порядком выполнения правил для результата «истина»
inline constexpr char attrKey_ODSMD_DS_RUL_09[] = "EFB49BEF-16E6-4504-8F81-3A0863F4E512";  // 8.9 Признак управления порядком выполнения правил для результата «ложь»
inline constexpr char attrKey_ODSMD_DS_RUL_10[] = "7276F246-FD2D-44EE-8081-FDE6EA61C52E";  // 8.10 Признак активности правила
inline constexpr char attrKey_ODSMD_DS_RUL_11[] = "E17C5F43-8EFB-445F-87D7-E11FF432B241";  // 8.11 Признак вывода в протокол зарезервированных сообщений переменных

// Section OLMDATASETMETADATA\DATASET\ERRORS.
inline constexpr char attrKey_ODSMD_DS_ERR_00[] = "EC83992F-785C-4AD3-9681-27F37C6D62E6";  // OLMDATASETMETADATA\DATASET\ERRORS
inline constexpr char attrKey_ODSMD_DS_ERR_01[] = "0198AE06-1672-4686-B98D-2F28CDB59B26";  // 9.1 Количество сообщений
inline constexpr char attrKey_ODSMD_DS_ERR_02[] = "FDB27FDE-BC40-4ED0-8831-853F2A824DD7";  // 9.2 Порядковый номер сообщения
inline constexpr char attrKey_ODSMD_DS_ERR_03[] = "286AA7CF-065A-4E91-A376-37F0F260DAC9";  // 9.3 Код сообщения
inline constexpr char attrKey_ODSMD_DS_ERR_04[] = "97CFD04B-35AA-499E-A600-4DCF3D2B1DC2";  // 9.4 Текст сообщения
inline constexpr char attrKey_ODSMD_DS_ERR_05[] = "AE6B4585-C8B0-42A9-BD65-278CFE24CF92";  // 9.5 Рекомендации по исправлению
inline constexpr char attrKey_ODSMD_DS_ERR_06[] = "C63399D7-FFE0-4A6C-8C13-0954020EB656";  // 9.6 Предопределенная критичность сообщения для ЭСД
inline constexpr char attrKey_ODSMD_DS_ERR_07[] = "CCC92F58-FD5B-4368-B6D4-D20C86A13554";  // 9.7 Измененная критичность сообщения для ЭСД
inline constexpr char attrKey_ODSMD_DS_ERR_08[] = "17A5B00C-35DF-4565-8898-7742E0D4C2C3";  // 9.8 Предопределенная критичность сообщения для ЭВИ
inline constexpr char attrKey_ODSMD_DS_ERR_09[] = "4957A530-75D3-419E-929D-30EBA750E857";  // 9.9 Измененная критичность сообщения для ЭВИ
inline constexpr char attrKey_ODSMD_DS_ERR_10[] = "C09C2065-A351-408F-ACB2-E7E8D93B51B5";  // 9.10 Детализация протокола для ЭСД
inline constexpr char attrKey_ODSMD_DS_ERR_11[] = "D9B82CAF-04BE-46CB-9263-FC8C75075D64";  // 9.11 Детализация протокола для ЭВИ

// Section OLMDATASETMETADATA\DATASET\INSTANCES.
inline constexpr char attrKey_ODSMD_DS_INSTS_00[] = "747B2EA8-5CD6-4B9A-B2B2-50EB2BD33802";  // OLMDATASETMETADATA\DATASET\INSTANCES
inline constexpr char attrKey_ODSMD_DS_INSTS_01[] = "ED143D29-775A-4CC6-883A-43D6707A1944";  // 10.1 Количество экземпляров

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_00[] = "427DE677-1D6B-45BF-94FF-2A2D8C2B1077";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_01[] = "540C74BA-1C6F-4D97-BC14-88144EBAEF80";  // 11.1 Идентификатор экземпляра
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_02[] = "398AF662-342A-41E7-8AD9-CE8450302612";  // 11.2 Наименование экземпляра
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_03[] = "83903DF6-EE77-4C06-9014-ECD587B28299";  // 11.3 Вариант использования запрошенного набора данных
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_04[] = "7F86C725-0966-4B5B-A40A-3688920AA7AF";  // 11.4 Вид предоставления набора данных и параметров

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\REQUESTINFO.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_00[] = "037E73D8-D562-4195-8EB4-653A393B3C34";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\REQUESTINFO
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_01[] = "E23C817C-09E4-41A1-8BBE-C393A0D114E1";  // 12.1 Идентификатор Реестра требований
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_02[] = "F195D6E0-4B30-4B99-A4C0-EF1866B7ECC4";  // 12.2 Номер Реестра требований
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_03[] = "175C6C30-86D8-4DFC-940B-FD9903DDF485";  // 12.3 Дата Реестра требований
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_04[] = "6BED76A5-8EC9-474A-9A3E-F7562710FEEB";  // 12.4 Номер пункта Реестра требований
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_05[] = "62CE98CA-B7A9-4AFF-8D6E-4111684FFD9E";  // 12.5 Плановая дата предоставления запрошенного набора данных
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_06[] = "87154D09-EEA8-42FF-B850-06ACF56B80D8";  // 12.6 Фактическая дата предоставления запрошенного набора данных
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_07[] = "6C07ECF9-3364-4829-8856-28F29B87BF84";  // 12.7 Информация о Пути размещения на ресурсе ПО.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RQ_08[] = "3196ECF2-A6A4-4FFE-A834-F663CA23A285";  // 12.8 Примечание

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\VARS.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_00[] = "079A186E-10E1-431D-AB5A-9F09D932D596";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\VARS
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_01[] = "63A5DEAA-3145-475A-9180-FACBAD9BD1FC";  // Количество переменных
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_02[] = "C5C8BF6C-8F8F-47C8-856E-A8307671B7A8";  // Порядковый номер переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_03[] = "BD2A11F1-0680-4E52-9598-F9F72F3B015E";  // Идентификатор переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_04[] = "76F6442B-EEBA-4F37-BA7E-98EFCEC154F8";  // Флаг множественного значения переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_05[] = "FF64A18E-6E26-40B3-9ABA-BD2A15F1B09C";  // Идентификатор справочника
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_06[] = "72F9CBBE-6425-4AB6-B526-4386DE2C7B59";  // Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_07[] = "13FF5A15-B67C-4370-AF6D-50425978DEA3";  // Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_08[] = "63A2F71A-2161-47E8-95B8-5075E6B5967F";  // Идентификатор поля справочника для поиска
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_09[] = "D258925D-4F6A-4D74-85AB-876BEB708976";  // Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_10[] = "FEDDC1D3-F958-45CE-951E-FF44D760A85D";  // Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_11[] = "03A8FEB8-B5DD-4010-B87D-0546356D2F44";  // Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_12[] = "E61C89F5-F73E-4EAF-866D-4EA7D795FF93";  // Правило получения значения переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_13[] = "5D793DC5-A112-42C0-A992-E4F50E2A7B6E";  // Вид правила получения значения переменной
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_14[] = "1419809D-9505-42C9-8D60-CAE9A773C537";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_VAR_15[] = "3AE6773C-910A-4EE9-BD4F-72E08FD388EF";  // Вариант реакции при наличии кода сообщения

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\CONSTS.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_00[] = "0FA2FC77-127C-4291-A05B-32A1B470A701";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\CONSTS
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_01[] = "C914B9DD-0AF5-4B53-8385-E7E320679990";  // Количество констант
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_02[] = "41836FC1-A897-4D64-A431-AD0AE862C0AD";  // Порядковый номер константы
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_03[] = "385B73AF-86F1-48BD-A8D8-6DCEC0A14A3C";  // Идентификатор константы
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_04[] = "43151BF6-8B77-43D4-84D5-8EA4388BF4E4";  // Тип константы
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_CON_05[] = "DE4C7588-2D24-4F74-8BDE-3C0906178F11";  // Значение константы

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\RULES.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_00[] = "1FC28E03-164B-4DE6-BB35-42E7778BF108";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\RULES
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_01[] = "C540C3E9-26F5-4F22-91CB-C6186FF3E38E";  // Количество правил
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_02[] = "45579EE6-BEDF-43D0-AF6C-AD3E3258098E";  // Порядковый номер правила
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_03[] = "12AB410C-EDE4-4AFE-8E0F-A4FB65C0F198";  // Идентификатор правила
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_04[] = "68CBCE69-5C0C-4AC8-8F43-5808084D1E88";  // Описание правила
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_05[] = "EF685B90-1407-4426-9959-9ABFA0D82DC1";  // Формулировка правила
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_06[] = "A5ADDE20-D5D8-43AA-8A06-1729F8324673";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_07[] = "CBDCBA24-B7EA-4096-9FEE-8B3CD25257A1";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_08[] = "027CA279-4B79-4847-8BE9-C0ACFCB96C40";  // Действие по результату "Истина"
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_09[] = "984D260F-AFCB-4171-9FB7-463727D2E7BF";  // Действие по результату "Ложь"
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_10[] = "B5A6864B-E9C2-4711-9528-EBA875CC7ED7";  // Признак активности правила
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_RUL_11[] = "D9555C7F-50E6-4969-9A44-190000D63AFD";  // Признак вывода зарезервированных сообщений переменных.

// Section OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\ERRORS.
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_00[] = "1F51667D-507D-414F-A29A-7EA1D39FA99F";  // OLMDATASETMETADATA\DATASET\INSTANCES\INSTANCE\ERRORS
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_01[] = "AEAC7529-5984-46CE-9ECB-910D3236FBCD";  // Количество сообщений
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_02[] = "7AD7D338-7CC6-47E2-A4B9-D4B369105DAB";  // Порядковый номер сообщения
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_03[] = "D59F50E9-A643-4C46-BB0A-F64B8A9550E3";  // Код сообщения
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_04[] = "19A0827A-1F47-4181-ACAC-86ED8AFA7F25";  // Текст сообщения
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_05[] = "C8597AD3-1059-457F-9A90-14B1BC135D52";  // Рекомендации по исправлению ошибки
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_06[] = "344F80A8-34EA-4A9C-90A0-7CEA4FD38156";  // Основная критичность ошибки для ЭСД
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_07[] = "F7B2F01B-3537-4968-A755-54DA5D9762E7";  // Альтернативная критичность ошибки для ЭСД
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_08[] = "004831CE-2C01-465E-A194-F981E9A7938A";  // Основная критичность ошибки для ЭВИ
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_09[] = "1B525CC1-E801-41EC-98D7-546D58BB878A";  // Альтернативная критичность ошибки для ЭВИ
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_10[] = "EA32100A-F363-4DB0-B46A-45299AB3BAE2";  // Степень детализации протокола для ЭСД
inline constexpr char attrKey_ODSMD_DS_INSTS_INST_ERR_11[] = "66C78BB1-53BB-41CD-A985-FE7D5BFED0C7";  // Степень детализации протокола для ЭВИ

// Section OLMDATASETMETADATA\DATASET\TABLES.
inline constexpr char attrKey_ODSMD_DS_TABS_00[] = "C839AADA-F31C-48FB-8041-FD41F04C4B4D";  // OLMDATASETMETADATA\DATASET\TABLES
inline constexpr char attrKey_ODSMD_DS_TABS_01[] = "0F7B40B3-62F6-4B63-ACD5-A3D35415D19A";  // 17.1 Количество выборок информации

// Section OLMDATASETMETADATA\DATASET\TABLES\TABLE.
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_00[] = "961AB281-F26A-4E97-ADB0-0B0ADBF46FB8";  // OLMDATASETMETADATA\DATASET\TABLES\TABLE
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_01[] = "C1D2766E-E90B-4DE1-8DEF-1F2ABDEA695C";  // 18.1 Идентификатор выборки информации
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_02[] = "ABCE929A-F616-4AF2-A9CE-464E4946A814";  // 18.2 Описание выборки информации

// Section OLMDATASETMETADATA\DATASET\TABLES\TABLE\FIELDS.
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_00[] = "4D8D4A33-B1E8-40D9-82DC-7A47334CBAB2";  // OLMDATASETMETADATA\DATASET\TABLES\TABLE\FIELDS
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_01[] = "061FDCE7-4219-432A-8CD1-40A9B7F2D65C";  // 19.1 Количество полей выборки информации
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_02[] = "BEE67117-0150-4F1B-AD6D-5A17DF49E28F";  // 19.2 Порядковый номер поля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_03[] = "B04F733C-100C-4CE3-AB35-6822B5D86613";  // 19.3 Идентификатор поля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_04[] = "819C1A6F-CCCA-41D9-B4B4-F8027BDA6F84";  // 19.4 Наименование поля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_05[] = "58745703-5815-4898-B5B4-47C830B0D094";  // 19.5 Тип поля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_06[] = "62401602-BB7F-4063-8A10-E25E43438B57";  // 19.6 Правило получения значения поля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_FLD_07[] = "1D2605DB-8CB3-473E-B438-05FE2C4FC3DA";  // 19.7 Функция агрегации значения

// Section OLMDATASETMETADATA\DATASET\TABLES\TABLE\VARS.
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_00[] = "1023D0B6-6BF4-4247-9084-E9ED97BA6FA4";  // OLMDATASETMETADATA\DATASET\TABLES\TABLE\VARS
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_01[] = "1ED80ADA-E73A-4B85-8D8C-7030192E033F";  // Количество переменных
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_02[] = "90FCA923-8E0A-43F4-A9EA-1E43D295AAF7";  // Порядковый номер переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_03[] = "1F6CBE4B-BB76-4703-BAF8-1C4E0D9D585C";  // Идентификатор переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_04[] = "92ACB8AD-78CA-4BEC-85DE-7E2937CA6686";  // Флаг множественного значения переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_05[] = "E6AAC307-2214-446A-919D-8B0AAC4C8757";  // Идентификатор справочника
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_06[] = "103C0416-6030-482B-8D38-54BE3A0F7322";  // Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_07[] = "28D44936-08DA-4C5E-85F0-87E387A6CD4B";  // Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_08[] = "FF29910B-0C4F-4491-B2C8-1F50ED1ECA5A";  // Идентификатор поля справочника для поиска
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_09[] = "0C26A5C2-2AAD-4C04-85F7-0FF2231B3968";  // Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_10[] = "1D69D7AC-A071-4A45-8019-479370C3F274";  // Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_11[] = "61B5470B-503F-44A4-A728-FA52E8CCC87A";  // Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_12[] = "979D5ABE-9BA7-44EB-861C-83AE75992558";  // Правило получения значения переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_13[] = "685B1C05-AA12-4BE1-8C10-E9FA3E3202E2";  // Вид правила получения значения переменной
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_14[] = "9DD5C24B-11AC-49C8-A36F-013F8CE57E04";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_VAR_15[] = "4023C676-B226-4CD2-B33A-48E276CD1B12";  // Вариант реакции при наличии кода сообщения

// Section OLMDATASETMETADATA\DATASET\TABLES\TABLE\CONSTS.
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_00[] = "C0425FCF-35FE-41BA-83FB-F6BFEEA221C7";  // OLMDATASETMETADATA\DATASET\TABLES\TABLE\CONSTS
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_01[] = "400D1201-7684-42F0-9015-EEFC8B4FE594";  // Количество констант
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_02[] = "BFCDF7F7-08C5-4435-8612-0932A0483E3F";  // Порядковый номер константы
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_03[] = "2D70C371-CBCD-48A6-83FF-7655FE129C5D";  // Идентификатор константы
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_04[] = "8E06D8DF-CC4D-447D-A1ED-CC44FD48F6CD";  // Тип константы
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_CON_05[] = "F420153D-B6C7-4FD3-8A20-9AD5B3C11CF5";  // Значение константы

// Section OLMDATASETMETADATA\DATASET\TABLES\TABLE\RULES.
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_00[] = "1CA56738-B283-4BD4-94D7-8BE6E9F33E26";  // OLMDATASETMETADATA\DATASET\TABLES\TABLE\RULES
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_01[] = "0E2BD085-1544-49DF-94E8-D798BB62DDEE";  // Количество правил
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_02[] = "DF23C7FD-F82E-4FFB-BAE7-9F2104C4557E";  // Порядковый номер правила
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_03[] = "AD458AD0-A8F5-4617-AEEC-AE64D8033172";  // Идентификатор правила
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_04[] = "C08E3329-18FF-4097-B8A8-D11DDF3C1911";  // Описание правила
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_05[] = "79DD87FD-DDDA-4F54-8837-5D100CD150E3";  // Формулировка правила
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_06[] = "196B753B-523C-433D-8D37-E0DDD095EAB8";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_07[] = "9D7CD605-056D-4EB6-8617-05F0E1909E02";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_08[] = "747F3DB9-B9E2-49D7-AC5B-16C572D0B884";  // Действие по результату "Истина"
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_09[] = "4F90772C-36B2-4B47-AD00-C42112715BE7";  // Действие по результату "Ложь"
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_10[] = "18D88800-1375-4EF9-B364-AE03A5A869BB";  // Признак активности правила
inline constexpr char attrKey_ODSMD_DS_TABS_TAB_RUL_11[] = "68EB5814-24DB-4ADA-9E1E-6D97B5456F66";  // Признак вывода зарезервированных сообщений переменных.

// Section OLMDATASETMETADATA\DATASET\INDEXES.
inline constexpr char attrKey_ODSMD_DS_IDXS_00[] = "339F4674-2D46-48C9-8592-95A452C6CCBC";  // OLMDATASETMETADATA\DATASET\INDEXES
inline constexpr char attrKey_ODSMD_DS_IDXS_01[] = "BFEEACA2-0B10-41EF-95C9-52D1CC02F062";  // 23.1 Количество индексов

// Section OLMDATASETMETADATA\DATASET\INDEXES\INDEX.
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_00[] = "40A9F93E-15A6-4BA2-B3F1-6447DA139728";  // OLMDATASETMETADATA\DATASET\INDEXES\INDEX
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_01[] = "096B386D-6443-49A6-A18D-C045AF1D60CE";  // 24.1 Идентификатор индекса
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_02[] = "7837CBEC-C80F-4BFF-8992-5F518658113A";  // 24.2 Описание индекса

// Section OLMDATASETMETADATA\DATASET\INDEXES\INDEX\KEYEXPRESSIONS.
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_KEYS_00[] = "AC02B14D-725C-48C4-AB85-66752D079B91";  // OLMDATASETMETADATA\DATASET\INDEXES\INDEX\KEYEXPRESSIONS
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_KEYS_01[] = "DD2B5951-D7B8-41E6-886B-F06A3B2C7EC0";  // 25.1 Количество ключевых выражений
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_KEYS_02[] = "A70D337D-217F-4F8F-8DCC-CC85A2FDED75";  // 25.2 Порядковый номер выражения
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_KEYS_03[] = "2C384237-1EBA-40C7-BF75-4084AEF66F1A";  // 25.3 Ключевое выражение
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_KEYS_04[] = "C7A468BD-D984-4EC8-AD4D-B4C109529CA5";  // 25.4 Идентификатор правила

// Section OLMDATASETMETADATA\DATASET\INDEXES\INDEX\VARS.
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_00[] = "06B52872-5299-413F-B1FC-E38C4D9C7393";  // OLMDATASETMETADATA\DATASET\INDEXES\INDEX\VARS
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_01[] = "6CB32506-C254-48FB-8874-3CBC17C2D95D";  // Количество переменных
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_02[] = "17B1C993-C5B8-4BF6-98A5-C11EFD5CAA11";  // Порядковый номер переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_03[] = "479D9F37-57EF-4AA7-9D77-4E41CB71E12F";  // Идентификатор переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_04[] = "4A1C5F6F-6AAC-45CA-AB81-8C7741E2AC7D";  // Флаг множественного значения переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_05[] = "3C52C09E-0477-4684-B19D-FB50F39572C7";  // Идентификатор справочника
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_06[] = "399091A0-B064-4914-AE89-A2BFD6B2B0E0";  // Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_07[] = "A6A2B461-AA6D-4F14-94D5-AD6673FF15A2";  // Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_08[] = "EFB170CC-70D1-4171-9338-13A731975187";  // Идентификатор поля справочника для поиска
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_09[] = "7E6237D8-C99E-4DA1-9EB4-17792061E9F4";  // Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_10[] = "4DE245C6-1F81-4DC3-A315-EEABB76F0364";  // Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_11[] = "30941BEA-12CC-4291-862C-8963BB1D5C9C";  // Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_12[] = "B92BEDF1-4C1F-4ED2-B5B1-9816CC5F71A1";  // Правило получения значения переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_13[] = "1937B978-6FE4-4EE4-AD91-D0055A107278";  // Вид правила получения значения переменной
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_14[] = "BF5D7D42-E99A-4BAB-8746-9A28D33F0FD5";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_VAR_15[] = "8C759227-2C7E-4C9A-B546-A40C8D63B0E7";  // Вариант реакции при наличии кода сообщения

// Section OLMDATASETMETADATA\DATASET\INDEXES\INDEX\CONSTS.
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_00[] = "7C30013F-03D1-48A0-A0C2-4F7E8686E942";  // OLMDATASETMETADATA\DATASET\INDEXES\INDEX\CONSTS
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_01[] = "8F337587-CC79-49A2-91F3-CDACFF1F8433";  // Количество констант
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_02[] = "FC993008-E9F4-4360-9E29-9DF5BA835D28";  // Порядковый номер константы
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_03[] = "4D6F2F30-4D13-4BD6-B8D6-0049FD3BC047";  // Идентификатор константы
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_04[] = "A340A1A6-53E4-4DBA-BBA8-1D4346432863";  // Тип константы
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_CON_05[] = "DE051543-3F6D-4ADE-897E-CF969168A40D";  // Значение константы

// Section OLMDATASETMETADATA\DATASET\INDEXES\INDEX\RULES.
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_00[] = "4DE668AD-BCEA-434D-A702-245B931817FE";  // OLMDATASETMETADATA\DATASET\INDEXES\INDEX\RULES
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_01[] = "88AF9FFB-8606-4688-BB16-EDB421B144D3";  // Количество правил
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_02[] = "6C1E87D7-8718-4EAE-ADE8-6790F34E5058";  // Порядковый номер правила
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_03[] = "12186717-70D6-4141-8661-123A55E10789";  // Идентификатор правила
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_04[] = "B8530377-4097-4922-849C-260D14CA03C5";  // Описание правила
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_05[] = "D757A27C-3B30-47A9-A858-4317E9C3A73E";  // Формулировка правила
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_06[] = "DE21C6FD-FD02-434A-84EB-3E41CEACB907";  // Код ошибки
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_07[] = "EA258D38-8A1D-4DCF-B9CC-18D9D10510B3";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_08[] = "C8D929B1-1A5D-4382-9BF4-599CCAA489F3";  // Действие по результату "Истина"
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_09[] = "1DF5A839-2067-4CFB-8A1A-81E0F3640BBB";  // Действие по результату "Ложь"
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_10[] = "59045F23-DC28-4B59-96CC-831D8EB5FCDF";  // Признак активности правила
inline constexpr char attrKey_ODSMD_DS_IDXS_IDX_RUL_11[] = "718C9871-1154-4899-BFE3-5E8740DEE8A1";  // Признак вывода зарезервированных сообщений переменных.

// Section OLMDATASETKOMETADATA.
inline constexpr char attrKey_ODSKOMD_00[] = "7604DA74-22AF-4DA9-90E0-97873982930F";  // OLMDATASETKOMETADATA
inline constexpr char attrKey_ODSKOMD_01[] = "8D432B8E-C899-480F-B416-063C8678B8AA";  // 29.1 Количество описаний единиц электронной информации (внешних наборов данных)

// Section OLMDATASETKOMETADATA\DATASETKO.
inline constexpr char attrKey_ODSKOMD_DSKO_00[] = "FB2C91B4-9DF9-4880-9329-4D6229A461F6";  // OLMDATASETKOMETADATA\DATASETKO
inline constexpr char attrKey_ODSKOMD_DSKO_01[] = "BD71A32D-AB0D-42B4-BA47-CF904147FA0D";  // 30.1 Идентификатор описания единицы электронной информации (внешнего набора данных)
inline constexpr char attrKey_ODSKOMD_DSKO_02[] = "A6ADB41A-68B8-48A0-8847-77D38488B338";  // 30.2 Вид предоставления единицы электронной информации (внешнего набора данных)
inline constexpr char attrKey_ODSKOMD_DSKO_03[] = "898CEFE7-7CD7-45AC-9C41-B3E59A9CF8EF";  // 30.3 Описание единицы электронной информации (внешнего набора данных)

// Section OLMDATASETKOMETADATA\DATASETKO\FIELDS.
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_00[] = "7591B1C4-04E8-4E5D-8441-062B9C07D521";  // OLMDATASETKOMETADATA\DATASETKO\FIELDS
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_01[] = "57EB0420-0611-490D-8056-E11B58DAD380";  // 32.1 Количество полей
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_02[] = "9BEF91CF-AD63-4A02-96EB-6DFF2F6012D2";  // 32.2 Порядковый номер поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_03[] = "D586BBE3-1D9D-470B-B337-F9DF7D99CB5F";  // 32.3 Идентификатор поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_04[] = "1FB1DA63-9433-41A5-8790-90B5C31BD539";  // 32.4 Наименование поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_05[] = "2177ADE7-6362-4248-A6CD-0432FE54B816";  // 32.5 Тип поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_06[] = "EE982BF3-2A5A-48BE-AC05-345716DC9826";  // 32.6 Разрядность поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_07[] = "FBC4B48B-59DF-41A4-826F-BB71914B4496";  // 32.7 Размерность поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_08[] = "3586028C-E872-4F71-8EDA-C4B8F5C071AA";  // 32.8 Маска содержимого строки
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_09[] = "9778B4B0-FA12-4273-A771-2B92B3F6F2FD";  // 32.9 Маска формата внешнего представления значения поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_10[] = "EC6D7DB1-CD57-4B58-80F0-576228C9B182";  // 32.10 Значение, интерпретируемое как неизвестное
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_11[] = "15082260-7FC4-46C9-81DE-23E1F481D7D3";  // 32.11 Значение, интерпретируемое как «пустое»
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_12[] = "35566B5F-72B6-488A-8219-DE6F39D210A8";  // 32.12 Значение, интерпретируемое как отсутствие необходимости в наличии значения
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_13[] = "870A2C08-BDDF-4CEF-9573-A0B7A39813D7";  // 32.13 Набор синонимов значения поля
inline constexpr char attrKey_ODSKOMD_DSKO_FLD_14[] = "A1D94CE3-0039-44EB-9557-9573F18F7985";  // 32.14 Функция получения значения поля

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_00[] = "7EDC49D6-2F80-449F-9AA1-DC8CE4B7EA31";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_01[] = "E5FB58D8-D447-49B9-A67A-6BE0AE8735A2";  // 32.1 Количество индексов

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_00[] = "BFFA02DC-BFC5-4F11-99A9-3404B8037C2D";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_01[] = "F85CD920-1A9C-4815-888F-326899AE103E";  // 33.1 Идентификатор индекса
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_02[] = "B6EB95EA-3691-4FC3-8D99-6CEF00CF15EB";  // 33.2 Описание индекса

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\KEYEXPRESSIONS.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_00[] = "9BD7C06D-AD91-4D57-9DD5-0D8A3965AA82";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\KEYEXPRESSIONS
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_01[] = "13AEC69B-331A-4B34-8BD0-572081673370";  // 34.1 Количество ключевых выражений
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_02[] = "114C6025-B1B7-427E-A675-5BF65E3CDEBF";  // 34.2 Порядковый номер
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03[] = "2D38890A-4A06-4808-8695-515F8616BA5A";  // 34.3 Ключевое выражение
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04[] = "66A3866E-BE4E-4AF8-81C1-878DCC9D8975";  // 34.4 Идентификатор правила

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\VARS.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_00[] = "B55EE578-883A-41A7-A840-BB508BA365D3";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\VARS
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_01[] = "C7DB3EDE-26FA-43E0-AC68-D6CDAE52C628";  // Количество переменных
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_02[] = "B10D7CE9-7E15-4806-8532-67C2EAE86105";  // 35. Порядковый номер переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_03[] = "0AD84F0E-4644-41E5-BE4C-5135FC6E469E";  // Идентификатор переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_04[] = "8F73076D-1D67-4C76-8E51-7E462573DC2F";  // Флаг множественного значения переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_05[] = "8918C83C-FB0C-4FED-9DFD-FA091402FB98";  // Идентификатор справочника
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_06[] = "98FDFBAC-91A8-4C77-ABEB-FBA6ACA7550C";  // Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_07[] = "350B2C2F-9D49-4ABE-9AB1-628140A88AF8";  // Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_08[] = "AA669A58-2F5E-4E40-AA58-80305A13A071";  // Идентификатор поля справочника для поиска
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_09[] = "520749BC-BAF9-400B-9EB0-D0B1E0FCEE6C";  // Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_10[] = "A61EBC24-EB4D-4CB4-B9A7-0E216147944D";  // Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_11[] = "35E0D777-0719-4325-B2A8-D4F81DB98E6A";  // Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_12[] = "763B471C-9951-4EC3-986D-4B112C767826";  // Правило получения значения переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_13[] = "72F614F2-C0D3-44FB-87F0-056A4ADEF443";  // Вид правила получения значения переменной
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_14[] = "A3F7E762-6E85-4112-9B2B-043510B096F6";  // Код ошибки
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_VAR_15[] = "9E45B818-EC0D-4A99-AB8B-28A734E53D77";  // Вариант реакции при наличии кода сообщения

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\CONSTS.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_00[] = "B7A3A552-3AFC-4AF7-AC67-574E6280DE94";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\CONSTS
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_01[] = "247B0C9E-8C49-45A5-B11D-70EF74F9D482";  // Количество констант
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_02[] = "28F29C0F-AEAA-4B49-94F2-219E5E38230D";  // Порядковый номер константы
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_03[] = "FE2613FB-9511-4CC1-8E76-EA27F64C6140";  // Идентификатор константы
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_04[] = "7670917F-93C7-406C-AEAD-5069798A2735";  // Тип константы
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_CON_05[] = "458B7F49-0DA5-4B4A-BDD6-C9AE60558388";  // Значение константы

// Section OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\RULES.
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_00[] = "319E5721-7864-495B-880D-934C530616F4";  // OLMDATASETKOMETADATA\DATASETKO\INDEXES\INDEX\RULES
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_01[] = "D506A312-7DE5-4C38-91BC-80CCB8F6C586";  // Количество правил
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_02[] = "3D3C1AB8-8F45-4437-8DEB-54933B4C495F";  // Порядковый номер правила
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_03[] = "199C1444-5E33-494C-8607-280D1D25FA54";  // Идентификатор правила
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_04[] = "D6A68C58-D392-49B0-9865-9BBCDC75A2C7";  // Описание правила
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_05[] = "75E5736C-2E1C-4170-A6C1-AADA31935628";  // Формулировка правила
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_06[] = "5FE9E2E5-FD54-4E01-9663-709CC6F4C202";  // Код ошибки
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_07[] = "53D49224-280B-49B5-8EE8-A3FBC277C1AA";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_08[] = "6EB53BBF-09EF-4CC2-AC38-E1C51398A9BC";  // Действие по результату "Истина"
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_09[] = "1E89EA99-CCCA-4D5C-9CCE-3504CBD9175D";  // Действие по результату "Ложь"
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_10[] = "7EDB9BFC-7785-4D7C-8DF5-0199AD39E1DB";  // Признак активности правила
inline constexpr char attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_11[] = "6041723B-32D2-4A46-97AF-4C73F709C315";  // Признак вывода зарезервированных сообщений переменных.

// Section DATAFILEMETADATA.
inline constexpr char attrKey_DFMD_00[] = "231E8276-BBB0-49B4-8E7E-C90098805CAC";  // DATAFILEMETADATA
inline constexpr char attrKey_DFMD_01[] = "2E27E7E5-A233-486F-8498-9DB4CB30DD6D";  // 38.1 Количество описаний файлов

// Section DATAFILEMETADATA\FILESETTINGS.
inline constexpr char attrKey_DFMD_FS_00[] = "9535883D-C7A3-4D12-828A-A4E3D4139DAB";  // DATAFILEMETADATA\FILESETTINGS
inline constexpr char attrKey_DFMD_FS_01[] = "C5296B42-AE08-4125-8FAC-3A9DD2E640BA";  // 39.1 Идентификатор описания единицы электронной информации (внешнего набора данных)
inline constexpr char attrKey_DFMD_FS_02[] = "F0531C94-323A-40C2-B20F-F44C35974484";  // 39.2 Маска имени и типа файла
inline constexpr char attrKey_DFMD_FS_03[] = "4B6F7C0E-D4F4-426E-A66D-69833A2F13A6";  // 39.3 Идентификация набора данных в имени файла
inline constexpr char attrKey_DFMD_FS_04[] = "5D2787CD-9B0E-4E99-84CE-3D89B6F48B04";  // 39.4 Кодировка файла
inline constexpr char attrKey_DFMD_FS_05[] = "16EA6465-6A15-4B25-A605-972571BA7D4A";  // 39.5 Разделитель полей в записи
inline constexpr char attrKey_DFMD_FS_06[] = "2723B900-2058-4A50-9EAB-15FD0680F783";  // 39.6 Разделитель записей
inline constexpr char attrKey_DFMD_FS_07[] = "22BEF0C3-F2A8-4E41-8F44-E01AD4E332BE";  // 39.7 Количество записей комментариев в начале файла
inline constexpr char attrKey_DFMD_FS_08[] = "F02F46B3-52CD-442D-BEC9-3E4FA47B7195";  // 39.8 Набор масок формата даты
inline constexpr char attrKey_DFMD_FS_09[] = "34F64CAD-13C2-46CB-9A69-0164601D6348";  // 39.9 Набор масок формата времени
inline constexpr char attrKey_DFMD_FS_10[] = "C07AFDFA-093B-484C-BF56-DF59213D6C7D";  // 39.10 Набор масок формата даты и времени
inline constexpr char attrKey_DFMD_FS_11[] = "43B6C637-2AE1-4B92-8FE3-118BE04A1354";  // 39.11 Разделитель целой и дробной части
inline constexpr char attrKey_DFMD_FS_12[] = "1B925910-17E9-42BA-8CF1-A7E0793E6C26";  // 39.12 Вариант разбора полей записи
inline constexpr char attrKey_DFMD_FS_13[] = "A1143F02-D43B-4377-A47B-1D6772A25933";  // 39.13 Описание формата записи
inline constexpr char attrKey_DFMD_FS_14[] = "8F44CD80-E412-43C0-808F-8C37291E44BA";  // 39.14 Признак необходимости осуществления контроля физической целостности файла
inline constexpr char attrKey_DFMD_FS_15[] = "61A2DB85-0301-47B3-BC04-FD891348A9CB";  // 39.15 Признак необходимости осуществления контроля логической целостности файла
inline constexpr char attrKey_DFMD_FS_16[] = "C9312A15-9703-4310-A236-BFE5FA181349";  // 39.16 Наименование блока XML файла со строками данных
inline constexpr char attrKey_DFMD_FS_17[] = "A9F8117A-DBDC-485D-AD79-5964A8CABD59";  // 39.17 Наименование блока XML файла с основными параметрами (элементами данных) строки
inline constexpr char attrKey_DFMD_FS_18[] = "8B6A127F-D6C4-4462-BAA6-56B3EC389F45";  // 39.18 Имя XSD файла, используемого для контроля документов в формате XML
inline constexpr char attrKey_DFMD_FS_19[] = "13E2C12B-58A8-455B-95D5-9D46C485A9D9";  // 39.19 Признак наличия в файле данных текстовых полей с обрамлением
inline constexpr char attrKey_DFMD_FS_20[] = "7FA6064E-9D88-46DC-B924-17BDAB3ADA51";  // 39.20 Значение для обрамления текстовых полей
inline constexpr char attrKey_DFMD_FS_21[] = "58D49C68-0441-4A8A-99EE-67E13AB933B3";  // 39.21 Наименование блока XML файла, содержащего метаданные

// Section DATAFILEMETADATA\FILESETTINGS\ADDFILES.
inline constexpr char attrKey_DFMD_FS_ADD_OLD_00[] = "514D9EC9-53FD-4E99-BF51-329FD46C2AFC";  // DATAFILEMETADATA\FILESETTINGS\ADDFILES
inline constexpr char attrKey_DFMD_FS_ADD_OLD_01[] = "E0524133-AAAC-4982-8AF9-F6FD4ECAF9E5";  // Идентификатор описания единицы электронной информации
inline constexpr char attrKey_DFMD_FS_ADD_OLD_02[] = "3B9259A7-783C-40CF-B837-B22C2DB6AC39";  // Маска обязательного/возможного файла
inline constexpr char attrKey_DFMD_FS_ADD_OLD_03[] = "44F2EC09-153C-440C-AB69-524D5E2450CD";  // Признак обязательный/возможный файл
inline constexpr char attrKey_DFMD_FS_ADD_OLD_04[] = "DE7F2C82-2B99-41FB-A202-2DD536D5A8B7";  // Признак необходимости осуществления контроля физической целостности обязательного/возможного файла
inline constexpr char attrKey_DFMD_FS_ADD_OLD_05[] = "96E3B750-50DD-48ED-9AB7-96739B7A049E";  // Признак необходимости осуществления контроля логической целостности обязательного/возможного файла

// Section DATAFILEMETADATA\FILESETTINGS\FILESOB.
inline constexpr char attrKey_DFMD_FS_OB_00[] = "D04E8037-0BCF-4E80-8EA6-56DD23F8FF03";  // DATAFILEMETADATA\FILESETTINGS\FILESOB
inline constexpr char attrKey_DFMD_FS_OB_01[] = "3FE6B45A-7CBC-4C63-A32E-D8D91B715075";  // 40.1 Количество описаний обязательных файлов
inline constexpr char attrKey_DFMD_FS_OB_02[] = "87A4D735-983C-434D-9AEB-321FF6330429";  // 40.2 Признак необходимости осуществления контроля физической целостности обязательного файла
inline constexpr char attrKey_DFMD_FS_OB_03[] = "05B8A665-69A8-43C4-9C5E-F23F858E656E";  // 40.3 Признак необходимости осуществления контроля логической целостности обязательного файла
inline constexpr char attrKey_DFMD_FS_OB_04[] = "E5886C9E-9945-4A9E-855C-2AC931C7E5A5";  // 40.4 Порядковый номер описания
inline constexpr char attrKey_DFMD_FS_OB_05[] = "1A0715D3-51BA-4BC2-87DD-E73CADFF09A5";  // 40.5 Маска обязательного файла

// Section DATAFILEMETADATA\FILESETTINGS\FILESVO.
inline constexpr char attrKey_DFMD_FS_VO_00[] = "D83DFA23-DFB6-41E6-86EA-C0F3C8D24539";  // DATAFILEMETADATA\FILESETTINGS\FILESVO
inline constexpr char attrKey_DFMD_FS_VO_01[] = "695717F4-A7C4-42E0-A7B5-3A445B462AE1";  // 41.1 Количество описаний возможных файлов
inline constexpr char attrKey_DFMD_FS_VO_02[] = "D0FE66B9-A81E-4EE2-918E-8193317A8F8C";  // 41.2 Признак необходимости осуществления контроля физической целостности возможного файла
inline constexpr char attrKey_DFMD_FS_VO_03[] = "F1FEE984-A011-4B37-814A-99B99542DCBE";  // 41.3 Признак необходимости осуществления контроля логической целостности возможного файла
inline constexpr char attrKey_DFMD_FS_VO_04[] = "3C9D9047-47F8-4C43-8B38-8AEE20520232";  // 41.4 Порядковый номер описания
inline constexpr char attrKey_DFMD_FS_VO_05[] = "97FC879F-5EEB-4178-9812-61ED75248CE2";  // 41.5 Маска возможного файла

// Section OPERATIONSMETADATA.
inline constexpr char attrKey_OMD_00[] = "A95C2E66-8B60-4FC5-B84C-E0F85C90859C";  // OPERATIONSMETADATA
inline constexpr char attrKey_OMD_01[] = "A5442924-B8C1-4195-9B42-A34F386D2D3A";  // 42.1 Количество операций преобразования

// Section OPERATIONSMETADATA\OPERATIONSONDATASET.
inline constexpr char attrKey_OMD_ODS_00[] = "054298F2-946F-4219-A3C2-D7D489961CD1";  // OPERATIONSMETADATA\OPERATIONSONDATASET
inline constexpr char attrKey_OMD_ODS_01[] = "39C09A6C-67BC-436B-AF1A-ADC2FF20738D";  // 43.1 Количество связанных полей
inline constexpr char attrKey_OMD_ODS_02[] = "3D0A0ED9-410B-4039-A1BF-8798BCCC3BFE";  // 43.2 Тип преобразования
inline constexpr char attrKey_OMD_ODS_03[] = "55D05180-6F63-4A02-81F5-E5D0287644D9";  // 43.3 Номер связи
inline constexpr char attrKey_OMD_ODS_04[] = "3DE81871-462B-40EF-ADBD-A48D241728AE";  // 43.4 Идентификатор описания единицы электронной информации (внешнего набора данных) – источника
inline constexpr char attrKey_OMD_ODS_05[] = "F923F7B9-8FE1-4AC5-800A-0D1619BFFD2D";  // 43.5 Идентификатор индекса
inline constexpr char attrKey_OMD_ODS_06[] = "DE321480-DE56-40C4-A0DA-F4097B38B596";  // 43.6 Идентификатор поля единицы электронной информации (внешнего набора данных) – источника
inline constexpr char attrKey_OMD_ODS_07[] = "E70245CC-0C3C-4DB6-BBC8-B27064EF9A40";  // 43.7 Идентификатор описания загружаемого набора данных – приемника
inline constexpr char attrKey_OMD_ODS_08[] = "3E3C312D-2ACE-4896-A1C6-92DFC69ED98D";  // 43.8 Идентификатор поля загружаемого набора данных – приемника
inline constexpr char attrKey_OMD_ODS_09[] = "544CD97D-8417-45EF-9F5D-7493ED75FEDD";  // 43.9 Идентификатор правила установления соответствия полей

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETINFO.
inline constexpr char attrKey_OMD_ODS_DSINFO_00[] = "23C5E8AE-E617-4691-83FC-1F298350E626";  // OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETINFO
inline constexpr char attrKey_OMD_ODS_DSINFO_01[] = "1DB704C7-7FA1-4E1A-A6D3-BEEEBA9063A9";  // 44.1 Идентификатор экземпляра описания загружаемого набора данных

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\VARS.
inline constexpr char attrKey_OMD_ODS_VAR_00[] = "812C1ED6-AB84-4A5A-BFD6-EE8D2B619F6B";  // OPERATIONSMETADATA\OPERATIONSONDATASET\VARS
inline constexpr char attrKey_OMD_ODS_VAR_01[] = "3A8C5086-1C14-4F59-9907-164DDFEC5532";  // 45.1 Количество переменных
inline constexpr char attrKey_OMD_ODS_VAR_02[] = "B69E6170-8EB7-4507-818F-E7477B023436";  // 45.2 Порядковый номер переменной
inline constexpr char attrKey_OMD_ODS_VAR_03[] = "E4F56630-FFA0-42B8-92E0-4AD8533D5AEA";  // 45.3 Идентификатор переменной
inline constexpr char attrKey_OMD_ODS_VAR_04[] = "3736B251-AA9A-49E2-83BB-278096C89F3A";  // 45.4 Флаг множественного значения переменной
inline constexpr char attrKey_OMD_ODS_VAR_05[] = "7211F678-7609-4930-B7BA-8E3ADC50CCE6";  // 45.5 Идентификатор справочника
inline constexpr char attrKey_OMD_ODS_VAR_06[] = "3F306D63-E823-4359-89B5-B7AB05FC402A";  // 45.6 Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_OMD_ODS_VAR_07[] = "C98EEAA9-CB93-4956-B922-D96979DE29B3";  // 45.7 Идентификатор поля набора данных для поиска в справочнике
inline constexpr char attrKey_OMD_ODS_VAR_08[] = "B05F0BCF-424D-487C-A9D2-E38F20993F00";  // 45.8 Идентификатор поля справочника для поиска
inline constexpr char attrKey_OMD_ODS_VAR_09[] = "3828B9BE-27B5-4A0C-9917-26AB3E8322C7";  // 45.9 Идентификатор поля набора данных с датой актуальности записи
inline constexpr char attrKey_OMD_ODS_VAR_10[] = "1C17A624-8E64-488D-B3CF-AD974B342AB4";  // 45.10 Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_OMD_ODS_VAR_11[] = "F4085D70-8ED6-41D1-9910-4AF2FA3ECD2A";  // 45.11 Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_OMD_ODS_VAR_12[] = "97654796-4270-4404-9275-984544B454C2";  // 45.12 Правило получения значения переменной
inline constexpr char attrKey_OMD_ODS_VAR_13[] = "34B065A0-3E3A-47C0-8F36-0947B38732F4";  // 45.13 Вид правила получения значения переменной
inline constexpr char attrKey_OMD_ODS_VAR_14[] = "E16677A3-A53D-4697-80A3-19CFE53CC640";  // 45.14 Код ошибки
inline constexpr char attrKey_OMD_ODS_VAR_15[] = "04806AFD-2A56-4F33-A28A-9DDE4E5FF2EF";  // 45.15 Вариант реакции при наличии кода сообщения

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\CONSTS.
inline constexpr char attrKey_OMD_ODS_CON_00[] = "3E49A9F2-EC83-47CF-8452-ABB02FAFB5CD";  // OPERATIONSMETADATA\OPERATIONSONDATASET\CONSTS
inline constexpr char attrKey_OMD_ODS_CON_01[] = "B3DEAAAB-239D-4136-8E38-F82B514431DC";  // Количество констант
inline constexpr char attrKey_OMD_ODS_CON_02[] = "5DD49BA1-E9D8-416A-AA84-C12C57A0855A";  // Порядковый номер константы
inline constexpr char attrKey_OMD_ODS_CON_03[] = "75110AF3-375B-49CD-B638-8B5900A58679";  // Идентификатор константы
inline constexpr char attrKey_OMD_ODS_CON_04[] = "FBD665E1-6D7A-4F14-9D62-B524F6B2F872";  // Тип константы
inline constexpr char attrKey_OMD_ODS_CON_05[] = "1BC5C65C-21E4-49DA-9E05-AEABCEDAA767";  // Значение константы

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\RULES.
inline constexpr char attrKey_OMD_ODS_RUL_00[] = "669ECDB5-7F66-4BC9-9F34-6D2CE79A40CA";  // OPERATIONSMETADATA\OPERATIONSONDATASET\RULES
inline constexpr char attrKey_OMD_ODS_RUL_01[] = "358A1D9A-AB2B-49DB-9F72-3B4E3252BC67";  // Количество правил
inline constexpr char attrKey_OMD_ODS_RUL_02[] = "5A510876-1331-4EC7-9090-DE348E12BEAB";  // Порядковый номер правила
inline constexpr char attrKey_OMD_ODS_RUL_03[] = "8538B2C8-4474-4F2C-BE95-34534E03D10E";  // Идентификатор правила
inline constexpr char attrKey_OMD_ODS_RUL_04[] = "8A0A111F-0D0A-49BF-8772-FC756906B3D8";  // Описание правила
inline constexpr char attrKey_OMD_ODS_RUL_05[] = "BDC0AE5F-C69A-45A5-B168-7D6C56320347";  // Формулировка правила
inline constexpr char attrKey_OMD_ODS_RUL_06[] = "5E68B719-4465-4960-AE23-7AC817403223";  // Код ошибки
inline constexpr char attrKey_OMD_ODS_RUL_07[] = "A6636411-037A-4CAA-BEED-BB8AAE80C283";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_OMD_ODS_RUL_08[] = "5BD112BB-C177-42C9-98F8-37B41DAD6FA3";  // Действие по результату "Истина"
inline constexpr char attrKey_OMD_ODS_RUL_09[] = "7351A6E3-852E-4825-8DEC-CFF4A6C1A1E0";  // Действие по результату "Ложь"
inline constexpr char attrKey_OMD_ODS_RUL_10[] = "940B21F0-F38B-4227-BCC9-9A43E7151B2C";  // Признак активности правила
inline constexpr char attrKey_OMD_ODS_RUL_11[] = "F8AE322C-935F-4FB5-8D2B-FCBC85436731";  // Признак вывода зарезервированных сообщений переменных.

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETKOLINK.
inline constexpr char attrKey_OMD_ODS_LINK_00[] = "9AF543AB-DC5B-4735-A820-8D8149B8ED0E";  // OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETKOLINK
inline constexpr char attrKey_OMD_ODS_LINK_01[] = "70D2E003-79F4-4E94-87D4-8EBC1C43980F";  // Количество связей ключевых полей
inline constexpr char attrKey_OMD_ODS_LINK_02[] = "8F5D328A-0BF2-453D-A322-3DE68270D807";  // Номер связи
inline constexpr char attrKey_OMD_ODS_LINK_03[] = "FD72A4C6-F099-4750-A40B-56ECBE590AB0";  // Идентификатор одной электронной информации ПЛ – источника
inline constexpr char attrKey_OMD_ODS_LINK_04[] = "852AE6B4-930E-427C-87C7-EBC4E711A865";  // Идентификатор ключевого поля одной электронной информации ПЛ – источника
inline constexpr char attrKey_OMD_ODS_LINK_05[] = "822C9C77-3CEE-4585-AB27-66DFFE4A8AF5";  // Идентификатор другой электронной информации ПЛ – источника
inline constexpr char attrKey_OMD_ODS_LINK_06[] = "4B8116E1-8A95-4C57-AFDF-42910EE3FF5F";  // Идентификатор поля другой электронной информации ПЛ – источника
inline constexpr char attrKey_OMD_ODS_LINK_07[] = "96E6A846-62A1-42D0-BE0F-49647B5E8E51";  // Номер строки описания соответствия полей внешнего и загружаемого наборов данных

// Section OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETKOLINKBYINDEX.
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_00[] = "08BDD6F1-EFED-4AAA-8615-F7CFF0B7A574";  // OPERATIONSMETADATA\OPERATIONSONDATASET\DATASETKOLINKBYINDEX
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_01[] = "9E53B80C-3BD1-4CD3-A48E-F6B589C8D100";  // Количество связей
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_02[] = "21BFFD54-DBE2-4676-A5E3-85C2CD640ECA";  // Порядковый номер
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_03[] = "76B18F8E-258A-447E-B0E0-474E7F97B717";  // Идентификатор набора данных 1
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_04[] = "21485C17-EC77-40E3-B152-A7AD42CB15A6";  // Идентификатор индекса 1
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_05[] = "D87C764E-BFFB-487C-9128-EA40D43D6028";  // Идентификатор набора данных 2
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_06[] = "5F68FB4D-644D-4331-AE57-C61F7AA36279";  // Идентификатор индекса 2
inline constexpr char attrKey_OMD_ODS_LINKBYIDX_07[] = "0A2D4B48-8E3F-4953-8CD9-F0EBF2F37E57";  // Обязательность связи

// Section SESSIONINFO.
inline constexpr char attrKey_SI_00[] = "0CC4BA0D-6451-4131-9957-1FD988986949";  // SESSIONINFO
inline constexpr char attrKey_SI_01[] = "A8ACB856-E3C6-48DA-9FC5-6D638AA5D57F";  // Фирменное наименование поднадзорной организации
inline constexpr char attrKey_SI_02[] = "63916CDB-B13A-4CF3-9E16-465952AE2982";  // Регистрационный номер поднадзорной организации
inline constexpr char attrKey_SI_03[] = "EF540610-0398-4669-970B-AB040CAC7C2F";  // Наименование филиала поднадзорной организации
inline constexpr char attrKey_SI_04[] = "13206C3D-FBA3-4B9B-9EEE-862F6DD0E5F7";  // Порядковый номер филиала поднадзорной организации
inline constexpr char attrKey_SI_05[] = "4B4A2404-FD5F-47C0-8F92-8EECF14E65FB";  // Наименование внутреннего структурного подразделения
inline constexpr char attrKey_SI_06[] = "768DBAD8-689C-456D-9A2A-C5D33C66F4F9";  // Наименование сеанса контроля
inline constexpr char attrKey_SI_07[] = "C32924F6-8922-4FB7-B981-FB55DE4733A0";  // Дата начала проверки
inline constexpr char attrKey_SI_08[] = "AFE8099F-A84B-42BA-B731-A71152E2FC09";  // ИД ИВС ТОРВ

// Section-independent entries: titles for the checker's shared checks.
inline constexpr char attrKey_SHARED_00[] = "9B3B1B52-ADE8-4027-ABE0-66AC2581DF0A";  // Информация о заявке.
inline constexpr char attrKey_SHARED_01[] = "FB43F760-3AAD-46FC-9A95-FF18322A24F5";  // Идентификатор заявки.
inline constexpr char attrKey_SHARED_02[] = "4A3504C9-44D2-4893-8001-1EB1DAA4FD55";  // Номер заявки.
inline constexpr char attrKey_SHARED_03[] = "E88796ED-4508-4751-8AB5-D786C8689046";  // Дата заявки.
inline constexpr char attrKey_SHARED_04[] = "9E7CBED5-8C5A-4C80-A57A-00A961714C8D";  // Номер пункта заявки.
inline constexpr char attrKey_SHARED_05[] = "66384E0C-1458-4AA3-B29A-7992E31ED915";  // Плановая дата предоставления информации.
inline constexpr char attrKey_SHARED_06[] = "7FC070D5-17FE-4FE4-86A1-5ED6CEBD174A";  // Фактическая дата предоставления информации.
inline constexpr char attrKey_SHARED_07[] = "33C4DA47-F2D3-4FBD-9B3D-DEB07998AA31";  // Информация о Пути размещения на ресурсе ПО.
inline constexpr char attrKey_SHARED_08[] = "DC5FA3E7-3365-4926-8F87-D8330917FE46";  // Примечание.
inline constexpr char attrKey_SHARED_09[] = "B093C88E-A922-4FD0-AD83-4843C22E8758";  // Описание переменных.
inline constexpr char attrKey_SHARED_10[] = "B60B57C0-3990-484C-852D-1713A04A4E03";  // Количество переменных
inline constexpr char attrKey_SHARED_11[] = "18371AB5-4E9E-4360-BF34-D75E6471CE08";  // Порядковый номер переменной
inline constexpr char attrKey_SHARED_12[] = "58CDF9B5-E46B-4AB2-BC81-CB140D74B426";  // Идентификатор переменной
inline constexpr char attrKey_SHARED_13[] = "F9AB7D03-E4EF-438E-9B21-01AA6A0718A7";  // Флаг множественного значения переменной
inline constexpr char attrKey_SHARED_14[] = "C71209A5-8EC9-46B8-98BB-7A2D958EF3D7";  // Идентификатор справочника
inline constexpr char attrKey_SHARED_15[] = "76E12F2F-51E1-4F9B-B0A7-A2ADBA28BC23";  // Идентификатор поля справочника для получения значения переменной
inline constexpr char attrKey_SHARED_16[] = "1EA18EBE-47CA-4D2E-BE27-84133AA0D878";  // Идентификатор поля набора данных.
inline constexpr char attrKey_SHARED_17[] = "B8042AC1-0198-4C5F-BDD5-3F288648C599";  // Идентификатор поля справочника для поиска
inline constexpr char attrKey_SHARED_18[] = "AB17D3C5-431D-4DB6-8F17-EBF2948AB5EC";  // Идентификатор поля с датой актуальности записи
inline constexpr char attrKey_SHARED_19[] = "CD529273-9E5A-4A61-BA05-75B19EAF7E4C";  // Идентификатор поля справочника c начальной датой актуальности записи
inline constexpr char attrKey_SHARED_20[] = "9EFDEA6F-FB0D-4E8E-80EE-BC09B6857FD6";  // Идентификатор поля справочника c конечной датой актуальности записи
inline constexpr char attrKey_SHARED_21[] = "990E65F0-2918-4485-B3FB-AC3FF662A5A6";  // Правило получения значения переменной
inline constexpr char attrKey_SHARED_22[] = "EE9BF941-3F4C-4CE3-9929-E32650752B06";  // Вид правила получения значения переменной
inline constexpr char attrKey_SHARED_23[] = "3305A594-56E6-4786-8CC7-89798070C01F";  // Код ошибки
inline constexpr char attrKey_SHARED_24[] = "B2F4C4C6-AC6C-4869-8C95-5770E466708C";  // Вариант реакции при наличии кода сообщения
inline constexpr char attrKey_SHARED_25[] = "37BBB100-056D-41AA-808C-EE8A9DCBFDCD";  // Описание констант.
inline constexpr char attrKey_SHARED_26[] = "FA2D3F71-8FAC-44AC-8505-A22D37400C04";  // Количество констант
inline constexpr char attrKey_SHARED_27[] = "2528596B-46DB-4984-BC16-A3F53904DD70";  // Порядковый номер константы
inline constexpr char attrKey_SHARED_28[] = "96CA94CE-4516-4412-BC0D-6BB8A5254DDF";  // Идентификатор константы
inline constexpr char attrKey_SHARED_29[] = "36B66016-7A80-4D03-B632-4A40789EC449";  // Тип константы
inline constexpr char attrKey_SHARED_30[] = "EF377D0F-854A-4BED-ACEA-5E211FF70D2D";  // Значение константы
inline constexpr char attrKey_SHARED_31[] = "06CB4D50-31D0-43DB-9C5A-7168AAAD5534";  // Описание правил контроля.
inline constexpr char attrKey_SHARED_32[] = "4ACAD448-BD39-489E-BF8D-327AEE4005BB";  // Количество правил
inline constexpr char attrKey_SHARED_33[] = "5EDBC928-075B-481F-8194-0E87EA8EBA1F";  // Порядковый номер правила
inline constexpr char attrKey_SHARED_34[] = "EB483C65-B8CC-45DE-BA5A-977E539140BC";  // Идентификатор правила
inline constexpr char attrKey_SHARED_35[] = "83DEBDD6-49F2-4589-9B5E-D996AD81D17D";  // Выражение правила
inline constexpr char attrKey_SHARED_36[] = "2F6F375B-2F52-45C0-8A5C-B2657800F6F3";  // Формулировка правила
inline constexpr char attrKey_SHARED_37[] = "90DE217D-6316-4C1C-BE18-ADB6B93DEA67";  // Код ошибки
inline constexpr char attrKey_SHARED_38[] = "CAF7D70B-16A8-4CE3-BC36-245B42BC93D8";  // Набор идентификаторов переменных, уточняющих сообщение правила контроля
inline constexpr char attrKey_SHARED_39[] = "AA457503-38DA-44DB-9358-99BC82C9A53E";  // Действие по результату "Истина"
inline constexpr char attrKey_SHARED_40[] = "0A4D8022-5743-4682-A2F4-E03AFC26EF50";  // Действие по результату "Ложь"
inline constexpr char attrKey_SHARED_41[] = "B6C4E8EB-BF5E-4FE5-A5D3-186D0EF3C115";  // Признак активности правила
inline constexpr char attrKey_SHARED_42[] = "30186480-C91A-4DE7-926A-883ED8336C50";  // Признак вывода зарезервированных сообщений переменных.
inline constexpr char attrKey_SHARED_43[] = "8BA3F587-4F80-444C-BC82-B14D34E8E013";  // Описание перечня регистрируемых сообщений.
inline constexpr char attrKey_SHARED_44[] = "BB1F977F-83F3-49E0-B685-9F27DE9CB32A";  // Количество сообщений
inline constexpr char attrKey_SHARED_45[] = "BE0CCFBD-874B-41A5-A1C0-D19BD18D4C0D";  // Порядковый номер сообщения
inline constexpr char attrKey_SHARED_46[] = "FFB8F550-2FD3-4B3F-9ABD-6FF57D25C401";  // Код сообщения
inline constexpr char attrKey_SHARED_47[] = "112B2C55-BE0B-4FAA-A819-626F25C3C7DC";  // Текст сообщения
inline constexpr char attrKey_SHARED_48[] = "4A942E58-FB78-48A8-A4B9-83E7130D226B";  // Рекомендации по исправлению ошибки
inline constexpr char attrKey_SHARED_49[] = "42D7FE8E-3D5C-4F86-B07E-25BD780E8B6A";  // Основная критичность ошибки для ЭСД
inline constexpr char attrKey_SHARED_50[] = "FA8F7FC3-D05A-4CD2-B461-8BD773C8007F";  // Альтернативная критичность ошибки для ЭСД
inline constexpr char attrKey_SHARED_51[] = "5F648B6C-2585-4175-A0A9-B77A41A27017";  // Основная критичность ошибки для ЭВИ
inline constexpr char attrKey_SHARED_52[] = "513E3A06-E397-474A-AA32-5E9926CB4788";  // Альтернативная критичность ошибки для ЭВИ
inline constexpr char attrKey_SHARED_53[] = "77E96B72-E018-4EAC-BC8E-DFD8D7A5921C";  // Степень детализации протокола для ЭСД
inline constexpr char attrKey_SHARED_54[] = "54122A7B-49C0-457F-89FE-2F7BE3029395";  // Степень детализации протокола для ЭВИ

}  // namespace zavek
// clang-format on
