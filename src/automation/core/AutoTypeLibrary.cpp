// The automation library's tables. Rows stand in the order clients see:
// classes as the library numbers them, members in interface order (which is
// not always the order of their dispatch identifiers).
#include "automation/core/AutoTypeLibrary.h"

#include <algorithm>
#include <array>

namespace zavek {
namespace {

// The first string is the class name, used in object paths and by CreateObject; the third is the
// interface name, used on the bus. Neither can be derived from the other: CMDBTable goes with
// IMDBTable, but DataSet with IDataSet. Lookups return the first match, so both names must stay
// unique. A row is needed even for an interface without members, such as IMDReader, because
// AutoBusSignature accepts "IMDReader*" as an object only if it finds the interface here. The
// IZavekApp row must stay, as CreateObject reads its class name without testing for null.
constexpr TAutoClass kClasses[] = {
    {"ZavekApp", "{28776911-A12F-4EA2-9639-5AA341AD4461}", "IZavekApp", "{024F5BAD-66D0-477C-9F2C-EF1BDBC8B688}", "TMDApplicationInit", "Интерфейся для  объекта ZavekApp", "ZavekApp Object"},
    {"CAppParams", "{97157199-71DE-4082-85D4-A9597883C91B}", "IAppParams", "{9ABF15F0-C855-402D-9E15-749E53B78353}", "TCAppParams", "Параметры работы программы", ""},
    {"LogicControl", "{FE9AAB96-17ED-4EFF-B49B-4F962156040D}", "ILogicControl", "{A6B50DC7-3439-44CD-B9C6-BDB160CAB1F0}", "TCLogicControl", "Интерфейс логического контроля.", ""},
    {"DataSet", "{82DCD5C8-8FCB-4701-89C3-655002388DED}", "IDataSet", "{D05FF8BA-D745-4176-8457-CF5E5D2A536A}", "TCDataSet", "Интерфейс для доступа к списку TDataSets ", ""},
    {"DataSetKO", "{C6775B39-5828-4139-A2B0-F51B8B666FA3}", "IDataSetKO", "{45BCA1E4-BCE8-4D21-AAB9-4E4653E0778E}", "TCDataSetKO", "Интерфейс для доступа к TDataSetKO (ВНД)", ""},
    {"FileInfo", "{B3D29810-E1DC-40C5-8409-54E29E17F2B3}", "IFileInfo", "{869028B7-B33C-4FC3-8A51-3EB8C24A4296}", "TCFileInfo", "Интерфейс с информацией о файле, привязанном к набору данных КО", ""},
    {"CMDBDataBase", "{4A9656AD-D403-4BF2-BBE9-03B61167DE11}", "IMDBDataBase", "{C1A27E30-DE64-48AB-A726-3D29D076F013}", "TCMDBDataBase", "Интерфейс для подключения к базе данных", ""},
    {"CMDBInsertParams", "{0E38B905-584D-4CBA-BF71-A1BBD0F33775}", "IMDBInsertParams", "{A2D29892-8752-4F2E-A12B-E0B3465C2763}", "TCMDBInsertParams", "Интерфейс параметров вставки данных", ""},
    {"CMDBTable", "{317500D5-B67F-443E-BFF0-E65DE2009AFC}", "IMDBTable", "{228956E5-D3CF-4F8E-A278-10D6223A155C}", "TCMDBTable", "Интерфейс таблицы БД", ""},
    {"CMDBOperation", "{45D30BD5-354D-41D2-BD2D-9C4C0DDF4FAC}", "IMDBOperation", "{642B7FF1-D953-49FC-96DE-EF8929813249}", "TCMDBOperation", "Интерфейс операции связи между таблицей и набором данных", ""},
    {"CMDBFieldLink", "{1AAB04BE-2647-4D9A-BB34-245FB3287882}", "IMDBFieldLink", "{A84E9811-5564-4D01-BD62-51A21B9C9696}", "TCMDBFieldLink", "Интерфейс связывания поля таблицы с полем набора данных", ""},
    {"CClassFixedError", "{F870CB01-8EFC-4EFA-82A4-A55ADE69D6CA}", "IClassFixedError", "{8A3467D1-736B-4EDE-AC8E-72237F9BAA4C}", "TClassFixedError", "Список ошибок при работе с БД", ""},
    {"CMDProject", "{E31370E0-9188-4E4A-8F11-6C6D04F746BD}", "IMDProject", "{326E77A5-89DC-470E-8AC5-92966930FB24}", "TCMDProject", "", ""},
    {"COperationMetadata", "{7CAC5771-60A9-49F7-B911-8D9002BA2BB6}", "IOperationMetadata", "{066F07D7-D8A1-4B1D-8C86-F061F64DA9F6}", "TCOperationMetadata", "", ""},
    {"CMetadataTAMBRIX", "{00C231EA-E100-40A1-B8CC-EC128FB84483}", "IMetadataTAMBRIX", "{3EF1CCAB-48F2-42F5-B925-82F56D10BDA6}", "TCMetadataTAMBRIX", "", ""},
    {"CMDChecker", "{184860F4-EB29-4E02-BEE6-CE21DBD8E5C9}", "IMDChecker", "{95944E8A-A18C-4503-86D1-042654B9A4DE}", "TCMDChecker", "", ""},
    {"CMDReader", "{6DB61942-3EBF-4CF4-9C5E-D1BCC0E158CB}", "IMDReader", "{B5AF53AA-FE69-4024-87DB-92560E8A0407}", "TCMDReader", "", ""},
    {"CMDSaver", "{0F37FA36-0697-4D5B-9343-1BED76D872A0}", "IMDSaver", "{2CD59674-FAF1-4526-9198-F4A62276AF1C}", "TCMDSaver", "", ""},
    {"CMDOperationModes", "{8EA4DAAD-23D7-4878-8531-3E6C6C9BF4CB}", "IMDOperationModes", "{91472670-CF38-4293-89EE-5BA65DAFA85A}", "TCMDOperationModes", "", ""},
    {"CMetadata", "{7351B4C5-8CA1-4F36-8972-CA661C561B8F}", "IMetadata", "{60AFA0DF-89C5-48E3-A2D2-7E9DB529AC40}", "TCMetadata", "", ""},
    {"CMDOOperationModes", "{2D16257E-3C91-491A-9157-7DFC03145030}", "IMDOOperationModes", "{E5ABE833-314C-47BC-98AE-97E53EAD3A79}", "TCMDOOperationModes", "Список флагов раздела OPERATIONMODES", ""},
    {"CMDEOperations", "{34152BEC-3F39-43D7-8708-CC59771C9AC7}", "IMDEOperations", "{68E5E080-91A3-4895-9422-5417FD98320A}", "TMDEOperations", "Список операций прописанных в CFG файле", ""},
    {"CMDEOperation", "{EAE2EBCB-0EF5-4CD2-BDD5-A1B696DF66FC}", "IMDEOperation", "{8D29DC63-1323-448F-914F-85F081B29765}", "TCMDEOperation", "Операция", ""},
    {"CMDEDataSets", "{B67052F2-E7C4-44B7-BCDE-D35B42198BE0}", "IMDEDataSets", "{1C6459E6-4B3E-4B72-BA1F-4DCF89EE6BE7}", "TCMDEDataSets", "Список ВНД присутствующих в оперции", ""},
    {"CMDEDataSet", "{364D7BEA-6EC4-421E-9248-1B505E27FAF2}", "IMDEDataSet", "{4BE8911D-4817-4078-8D28-68E86D2C0BA7}", "TCMDEDataSet", "", ""},
    {"CMDODataSet", "{7B999998-EF70-42B8-B131-DEE29F580D6B}", "IMDODataSet", "{2F9A4E05-652E-474F-8C72-1A4A259C1D0F}", "TCMDODataSet", "Датасет ЗНД", ""},
    {"CMDODataSets", "{464B0E78-2425-4FFA-85B5-249708836BC3}", "IMDODataSets", "{F39D7A0A-BD37-4379-9C6A-7BE1F1E40CB0}", "TCMDODatasets", "Список датасетов ЗНД", ""},
    {"CAppAutoControl", "{D0320623-ECFA-432E-8CC3-4FF500DA36B1}", "IAppAutoControl", "{66470F8E-62DD-42F1-84BF-78D3AACC2640}", "TCAppAutoControl", "", ""},
};

// An enumeration must be listed here before a member row can use it as a type: IsEnumName is what
// makes AutoBusSignature give it "i". Without the MODEWORK row, WorkMode would have an empty
// signature and Set would refuse an int32_t for it. Values travel as signed 32-bit numbers, which
// leaves room for stNone=-1. The list of names and values is plain text that nothing in these
// lookups parses, so a change there does not alter how calls are checked.
constexpr TAutoEnum kEnums[] = {
    {"MODEWORK", "{25C23F79-428B-4551-818F-B7CB751348E0}", "", "axMODETORV=1,axMODEOLM=2,axMODEKO=3"},
    {"STATUSLOGCONTROL", "{6FED796D-3FC7-4E80-9183-836DBE360EED}", "Статусы логического контроля", "soLCUnknown=0,soLCPrepare=1,soLCExecute=2,soLCDone=3,soLCProtStart=4,soLCProtStop=5"},
    {"STATUSOPERATION", "{142D8886-30E7-4963-A3E4-D981A5B2C730}", "Статусы Завека", "soNone=0,soSelectFolder=1,soLinkData=2,soUnknown=3,soClose=4,soStartControl=5,soError=6,soCanceled=7"},
    {"ServerType", "{826B8908-0604-4301-BB93-20C892A76C49}", "Тип БД", "stNone=-1,stOracle=0,stMSSQL=1,stPostgreSQL=2"},
    {"TypeField_", "{B2CA04ED-FA4C-4153-A3AF-C2B5CED9A248}", "Типы полей", "tfDate=0,tfTime=1,tfDateTime=2,tfReal=3,tfInt=4,tfString=5"},
    {"eOutDirect", "{033F83D6-2759-404F-A3ED-DC16145C03B1}", "место сохранения данных(файл, таблицы БД, оба варианта)", "odFile=0,odDB=1,odAll=2,odTable=3,odFileDB=4,odDBAll=5"},
    {"TablePostfixesTypes", "{98998972-995B-4EFC-B0D1-B42BE5154987}", "", "tblPostfixNone=0,tblPostfixBad=1,tblPostfixExclude=2,tblPostfixFiles=3,tblPostfixArchives=4"},
    {"NewSessionParams", "{1A0E9ECD-5726-4BF7-A8FA-FCD2E703CC07}", "Параметры создания новой сессии", "spClearAll=0,spNoFileDelete=1"},
    {"eSUBDType", "{F8A7E161-0690-4DFE-AF55-2944FEA5AD9C}", "Тип БД в OperationModes", "tsubdORACLE=0,tsubdMSSQL=1"},
};

// Arguments are written as "Type Name" parts separated by semicolons, with "= default" after an
// optional one, and AutoMemberArgs parses that text, so its form matters. An empty result means
// the member returns nothing. A name must be unique within its interface but may recur in others,
// as Status and Count do. A method called "Set" plus the name of a writable indexed property would
// hide that property's setter, because Call tries exact names first. The last flag is true only
// for LoadCFGFile and SelectFolder, whose VARIANT_BOOL result lets a failure be answered with
// false.
constexpr TAutoMember kMembers[] = {
    {"IZavekApp", 201, "Show", kMethod, "", "", false},
    {"IZavekApp", 202, "Hide", kMethod, "", "", false},
    {"IZavekApp", 203, "LinksAuto", kMethod, "", "", false},
    {"IZavekApp", 204, "WorkMode", kReadWrite, "", "MODEWORK", false},
    {"IZavekApp", 205, "LoadCFGFile", kMethod, "BSTR Value", "VARIANT_BOOL", true},
    {"IZavekApp", 207, "SelectFolder", kMethod, "", "VARIANT_BOOL", true},
    {"IZavekApp", 208, "CalculateHASH", kMethod, "VARIANT_BOOL Value", "", false},
    {"IZavekApp", 209, "NewSession", kMethod, "NewSessionParams ClearParam", "", false},
    {"IZavekApp", 211, "LogicControl", kRead, "", "ILogicControl*", false},
    {"IZavekApp", 212, "CfgFileName", kMethod, "", "BSTR", false},
    {"IZavekApp", 213, "DataSetsCount", kRead, "", "long", false},
    {"IZavekApp", 214, "ItemDataSet", kRead, "int Value", "IDataSet*", false},
    {"IZavekApp", 215, "Status", kRead, "", "STATUSOPERATION", false},
    {"IZavekApp", 218, "AppParam", kMethod, "", "IAppParams*", false},
    {"IZavekApp", 219, "MDBDataBase", kMethod, "", "IMDBDataBase*", false},
    {"IZavekApp", 206, "BeginUpdate", kMethod, "", "", false},
    {"IZavekApp", 210, "EndUpdate", kMethod, "", "", false},
    {"IZavekApp", 216, "Handle", kMethod, "", "long", false},
    {"IZavekApp", 217, "PrepareTables", kMethod, "", "VARIANT_BOOL", false},
    {"IZavekApp", 220, "ErrorListFromBD", kMethod, "", "IClassFixedError*", false},
    {"IZavekApp", 221, "MDProject", kMethod, "", "IMDProject*", false},
    {"IZavekApp", 222, "CloseReqFlag", kReadWrite, "", "VARIANT_BOOL", false},
    {"IZavekApp", 223, "StyleName", kReadWrite, "", "BSTR", false},
    {"IZavekApp", 224, "ClearEvents", kMethod, "", "", false},
    {"IZavekApp", 225, "AutoTest", kMethod, "", "IAppAutoControl*", false},
    {"IZavekApp", 226, "CurrentDir", kReadWrite, "", "BSTR", false},
    {"IZavekApp", 227, "TmpDir", kRead, "", "BSTR", false},
    {"IZavekApp", 228, "ApplyParams", kMethod, "", "", false},
    {"IAppParams", 201, "ModeSilent", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 202, "ProtocolInitialValues", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 203, "LogExtSave", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 204, "NoStopMsg", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 205, "ControlSilens", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 206, "ExecAUTO", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 207, "ProtocolInformationOn", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 208, "ProtocolNesOff", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 209, "ProtocolWarnOff", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 210, "MThreadsOFF", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 211, "ProtocolDeveloper", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 212, "ProtocolSpecificationOff", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 213, "LogUndepSave", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 214, "MThreadsCntCount", kReadWrite, "", "long", false},
    {"IAppParams", 215, "MTWorkersCntCount", kReadWrite, "", "long", false},
    {"IAppParams", 216, "StatExtendedMessages", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 217, "MTWorkersCntON", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 218, "IsAutoThreadCount", kReadWrite, "", "VARIANT_BOOL", false},
    {"IAppParams", 219, "MThreadsCntON", kReadWrite, "", "VARIANT_BOOL", false},
    {"ILogicControl", 201, "Start", kMethod, "VARIANT_BOOL Thread", "", false},
    {"ILogicControl", 202, "Status", kRead, "", "STATUSLOGCONTROL", false},
    {"ILogicControl", 203, "PathToReport", kRead, "", "BSTR", false},
    {"ILogicControl", 204, "FullSize", kRead, "", "__int64", false},
    {"ILogicControl", 205, "ProcessedSize", kRead, "", "__int64", false},
    {"ILogicControl", 207, "ProtocolPercent", kRead, "", "long", false},
    {"ILogicControl", 208, "Orrery", kMethod, "", "", false},
    {"ILogicControl", 209, "ShowProtocol", kMethod, "", "", false},
    {"ILogicControl", 206, "Started", kReadWrite, "", "VARIANT_BOOL", false},
    {"ILogicControl", 210, "CreateDirectorySession", kMethod, "", "", false},
    {"IDataSet", 201, "Ident", kRead, "", "BSTR", false},
    {"IDataSet", 202, "DataSetsKOCount", kRead, "", "long", false},
    {"IDataSet", 203, "ItemDataSetKO", kRead, "int Value", "IDataSetKO*", false},
    {"IDataSet", 204, "GetDSKOById", kMethod, "BSTR Value", "IDataSetKO*", false},
    {"IDataSet", 205, "OutDirect", kReadWrite, "", "eOutDirect", false},
    {"IDataSet", 206, "IsVirtual", kReadWrite, "", "VARIANT_BOOL", false},
    {"IDataSet", 207, "SetBaseDTFormat", kMethod, "BSTR Value", "", false},
    {"IDataSet", 208, "SetBaseDateFormat", kMethod, "BSTR Value", "", false},
    {"IDataSet", 209, "SetBaseDelimFields", kMethod, "BSTR Value", "", false},
    {"IDataSetKO", 201, "IdentKO", kRead, "", "BSTR", false},
    {"IDataSetKO", 202, "FilesCount", kRead, "", "long", false},
    {"IDataSetKO", 203, "ItemFile", kRead, "int Value", "IFileInfo*", false},
    {"IDataSetKO", 204, "AddFile", kMethod, "BSTR Value; VARIANT_BOOL CheckMask; BSTR ArchName = \"\"", "IFileInfo*", false},
    {"IDataSetKO", 205, "CheckMask", kMethod, "BSTR Value", "VARIANT_BOOL", false},
    {"IDataSetKO", 206, "AddFileVO", kMethod, "BSTR Value; int HostIndex", "", false},
    {"IDataSetKO", 207, "AddFileOB", kMethod, "BSTR Value; int HostIndex", "", false},
    {"IFileInfo", 201, "Filename", kRead, "", "BSTR", false},
    {"IFileInfo", 202, "FileSize", kRead, "", "__int64", false},
    {"IFileInfo", 203, "IsLink", kRead, "", "VARIANT_BOOL", false},
    {"IMDBDataBase", 201, "DBConnectParams", kReadWrite, "", "BSTR", false},
    {"IMDBDataBase", 202, "MacroParams", kReadWrite, "", "BSTR", false},
    {"IMDBDataBase", 203, "DBInsertParams", kMethod, "", "IMDBInsertParams*", false},
    {"IMDBDataBase", 204, "DBServerType", kReadWrite, "", "ServerType", false},
    {"IMDBDataBase", 205, "Tables", kRead, "long Valu", "IMDBTable*", false},
    {"IMDBDataBase", 206, "TablesCount", kRead, "", "long", false},
    {"IMDBDataBase", 207, "MDBOperations", kRead, "long Value", "IMDBOperation*", false},
    {"IMDBDataBase", 208, "OperationsCount", kRead, "", "long", false},
    {"IMDBDataBase", 209, "IsConnected", kMethod, "", "VARIANT_BOOL", false},
    {"IMDBDataBase", 210, "Sess_id", kReadWrite, "", "__int64", false},
    {"IMDBDataBase", 211, "CloseConnection", kMethod, "", "", false},
    {"IMDBDataBase", 212, "LoadMeta", kMethod, "BSTR MetaFile; VARIANT_BOOL PrepareTables", "", false},
    {"IMDBInsertParams", 201, "KeepNulls", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBInsertParams", 202, "MaxErrors", kReadWrite, "", "__int64", false},
    {"IMDBInsertParams", 203, "RowsPerBatch", kReadWrite, "", "__int64", false},
    {"IMDBInsertParams", 204, "TabLock", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBInsertParams", 206, "DateFormat", kReadWrite, "", "BSTR", false},
    {"IMDBInsertParams", 207, "TimeFormat", kReadWrite, "", "BSTR", false},
    {"IMDBInsertParams", 208, "DateTimeFormat", kReadWrite, "", "BSTR", false},
    {"IMDBInsertParams", 205, "CharacterSet", kReadWrite, "", "long", false},
    {"IMDBTable", 201, "Recreate", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBTable", 202, "ClearMode", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 203, "DropIfEmpty", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBTable", 204, "TableId", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 205, "TableName", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 206, "TableBadFieldsLen", kReadWrite, "", "long", false},
    {"IMDBTable", 207, "CreateSQL", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 208, "TablePrefix", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 209, "AppendData", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBTable", 210, "DBTableFullName", kReadWrite, "", "BSTR", false},
    {"IMDBTable", 211, "TablePostfix", kReadWrite, "long Index", "BSTR", false},
    {"IMDBOperation", 201, "DatasetId", kReadWrite, "", "BSTR", false},
    {"IMDBOperation", 202, "TableId", kReadWrite, "", "BSTR", false},
    {"IMDBOperation", 203, "FieldLinks", kRead, "long Value", "IMDBFieldLink*", false},
    {"IMDBOperation", 204, "FieldLinksCount", kRead, "", "long", false},
    {"IMDBFieldLink", 201, "DatasetFieldId", kReadWrite, "", "BSTR", false},
    {"IMDBFieldLink", 202, "TableFieldId", kReadWrite, "", "BSTR", false},
    {"IMDBFieldLink", 203, "EmptyValue", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDBFieldLink", 204, "WidthRecM", kReadWrite, "", "long", false},
    {"IMDBFieldLink", 205, "WidthRecN", kReadWrite, "", "long", false},
    {"IMDBFieldLink", 206, "TypeField", kRead, "", "TypeField_", false},
    {"IClassFixedError", 201, "Count", kRead, "", "long", false},
    {"IClassFixedError", 202, "FixedError", kRead, "long Index", "FixedErrorSQL", false},
    {"IClassFixedError", 203, "ClearList", kMethod, "", "", false},
    {"IClassFixedError", 204, "Add", kMethod, "BSTR Value; BSTR Type", "", false},
    {"IClassFixedError", 205, "Clear", kMethod, "", "", false},
    {"IClassFixedError", 206, "Strings", kRead, "long Index", "BSTR", false},
    {"IClassFixedError", 207, "Text", kRead, "", "BSTR", false},
    {"IMDProject", 201, "OperationMetadata", kMethod, "", "IOperationMetadata*", false},
    {"IMDProject", 202, "OperationModes", kMethod, "", "IMDOperationModes*", false},
    {"IMDProject", 203, "MDTambrix", kMethod, "", "IMetadataTAMBRIX*", false},
    {"IMDProject", 204, "GetMetaDBFilePath", kMethod, "", "BSTR", false},
    {"IOperationMetadata", 201, "MetadataTAMBRIX", kMethod, "", "IMetadataTAMBRIX*", false},
    {"IMetadataTAMBRIX", 201, "MDChecker", kMethod, "", "IMDChecker*", false},
    {"IMetadataTAMBRIX", 202, "MDReader", kMethod, "", "IMDReader*", false},
    {"IMetadataTAMBRIX", 203, "LoadMetadata", kMethod, "BSTR Filename", "", false},
    {"IMetadataTAMBRIX", 204, "CheckMetadata", kMethod, "BSTR AFileName; VARIANT_BOOL WithoutExpressionControl; VARIANT_BOOL WithoutMessage", "VARIANT_BOOL", false},
    {"IMetadataTAMBRIX", 205, "FileNameLoaded", kRead, "", "BSTR", false},
    {"IMetadataTAMBRIX", 206, "CheckStringError", kRead, "", "BSTR", false},
    {"IMetadataTAMBRIX", 207, "Metadata", kMethod, "", "IMetadata*", false},
    {"IMDChecker", 201, "MDVerFindWarning", kRead, "", "BSTR", false},
    {"IMDOperationModes", 201, "MaxErrors", kRead, "", "long", false},
    {"IMDOperationModes", 202, "FlagGenFile", kRead, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 203, "FlagBadFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 204, "FlagExclFile", kRead, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 205, "FlagNegativeFile", kRead, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 206, "FlagCalcHashSum", kRead, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 207, "ProtocolInformOn", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOperationModes", 208, "SUBDType", kReadWrite, "", "eSUBDType", false},
    {"IMetadata", 201, "MDOOperationModes", kMethod, "", "IMDOOperationModes*", false},
    {"IMetadata", 202, "MDODataSets", kRead, "", "IMDODataSets*", false},
    {"IMDOOperationModes", 201, "FlagGenFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOOperationModes", 202, "FlagBadFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOOperationModes", 203, "FlagExclFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOOperationModes", 204, "FlagNegativeFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDOOperationModes", 205, "MaxErrors", kReadWrite, "", "long", false},
    {"IMDOOperationModes", 206, "CurrentPathDSKO", kReadWrite, "", "BSTR", false},
    {"IMDEOperations", 201, "Count", kRead, "", "long", false},
    {"IMDEOperations", 202, "Items", kRead, "long Index", "IMDEOperation*", false},
    {"IMDEOperation", 201, "DataSets", kRead, "", "IMDEDataSets*", false},
    {"IMDEDataSets", 201, "Count", kRead, "", "long", false},
    {"IMDEDataSets", 202, "Items", kRead, "long Index", "IMDEDataSet*", false},
    {"IMDEDataSet", 201, "MDODataSet", kRead, "", "IMDODataSet*", false},
    {"IMDODataSet", 201, "SaveBadDataToFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDODataSet", 202, "ID", kReadWrite, "", "BSTR", false},
    {"IMDODataSet", 203, "SaveExcludedDataToFile", kReadWrite, "", "VARIANT_BOOL", false},
    {"IMDODataSet", 204, "IsVirtual", kMethod, "", "VARIANT_BOOL", false},
    {"IMDODataSets", 201, "Count", kRead, "", "long", false},
    {"IMDODataSets", 202, "Items", kRead, "long Index", "IMDODataSet*", false},
    {"IAppAutoControl", 201, "AutoTestLoaded", kMethod, "BSTR Value", "VARIANT_BOOL", false},
    {"IAppAutoControl", 202, "AutoTestRun", kMethod, "VARIANT_BOOL Value", "", false},
    {"IAppAutoControl", 203, "PathToResult", kReadWrite, "", "BSTR", false},
    {"IAppAutoControl", 204, "PathToSeans", kRead, "", "BSTR", false},
};

// Matches the whole name and its letter case, so the caller must pass a type without blanks around
// it; AutoMemberArgs trims before it asks. The underscore in "TypeField_" is part of the name.
bool IsEnumName(std::string_view name) {
  return std::any_of(std::begin(kEnums), std::end(kEnums), [&](const TAutoEnum& e) { return name == e.Name; });
}

// Removes spaces only, not tabs or line breaks, so the argument text in the tables must use plain
// spaces. The result is a view into the same characters and copies nothing; text made only of
// blanks ends up empty, since both loops test for that before they look at a character.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// The three spans look straight into constant arrays with static storage, so they, and pointers to
// their rows, stay valid for the whole run and can be read from several threads without a lock.
std::span<const TAutoClass> AutoClasses() { return kClasses; }
std::span<const TAutoEnum> AutoEnums() { return kEnums; }
// These are the same rows that AutoMembersOf and FindAutoMember point to, so a row found one way
// can be compared by address with a row found another way.
std::span<const TAutoMember> AutoMembers() { return kMembers; }

// Expects the class name and not the interface name: "DataSet" finds a row, "IDataSet" gives null.
// CreateObject passes the part of the identifier that follows the library name and its dot.
const TAutoClass* FindAutoClass(std::string_view name) {
  for (const TAutoClass& c : kClasses)
    if (name == c.Name) return &c;
  // Null means the library has no such class. CreateObject reports that apart from a class that is
  // listed here but has no maker registered.
  return nullptr;
}

// Takes the bare interface name, without the bus prefix and without the trailing star of a result
// type; LibraryInterface and AutoBusSignature strip these before calling. It returns the class row
// that carries the interface, so one lookup serves both as a test that the interface exists and as
// the way from an interface to its class.
const TAutoClass* FindAutoInterface(std::string_view interfaceName) {
  for (const TAutoClass& c : kClasses)
    if (interfaceName == c.Interface) return &c;
  return nullptr;
}

// The result keeps table order, which is also the order in which GetAll reads and returns
// properties. The vector belongs to the caller, but its pointers lead into the static table and
// remain good after the vector is gone.
std::vector<const TAutoMember*> AutoMembersOf(std::string_view interfaceName) {
  std::vector<const TAutoMember*> rows;
  for (const TAutoMember& m : kMembers)
    if (interfaceName == m.Interface) rows.push_back(&m);
  // Empty both for an unknown interface and for a known one without members, such as IMDSaver. A
  // caller that must tell these apart has to ask FindAutoInterface.
  return rows;
}

// Both names must match, because a member name alone is ambiguous: Status of IZavekApp is a
// STATUSOPERATION, Status of ILogicControl a STATUSLOGCONTROL.
const TAutoMember* FindAutoMember(std::string_view interfaceName, std::string_view member) {
  for (const TAutoMember& m : kMembers)
    if (interfaceName == m.Interface && member == m.Name) return &m;
  // Null is an ordinary answer that Call relies on: a setter such as "SetTablePostfix" has no row
  // of its own, and only after this null does Call look for "TablePostfix". No row has an empty
  // name, so plain "Set" finds nothing on the second try either.
  return nullptr;
}

// Maps a type as written in the tables to a D-Bus signature. It serves arguments and results
// alike: AutoMemberArgs stores it for each argument, and the server uses it to check a value being
// assigned. A type added to the tables needs a branch here, or a row in kEnums or kClasses, before
// values of it can pass those checks.
std::string AutoBusSignature(std::string_view t) {
  if (t == "BSTR") return "s";
  if (t == "VARIANT_BOOL") return "b";
  // "long" is the table's 32-bit type, whatever the width of a C++ long on the platform, so it
  // shares "i" with int and the enumerations. Values for it must be int32_t.
  if (t == "long" || t == "int" || IsEnumName(t)) return "i";
  // Kept apart from "i" because the checks compare signatures as text: a client that sends a
  // 32-bit number for MaxErrors of IMDBInsertParams is refused, though the number would fit.
  if (t == "__int64") return "x";
  // A D-Bus structure of a string, a 32-bit integer and a string, sent as one value. FixedError of
  // IClassFixedError is the member that returns it.
  if (t == "FixedErrorSQL") return "(sis)";
  // For "IDataSet*" the star is cut off, "IDataSet" is found in kClasses and the result is "o", an
  // object path. The length test stands first because front() and back() may not be called on an
  // empty view, and an empty type does reach this line for members without a result. A pointer to
  // an interface that is not in the library falls through to the empty signature.
  if (t.size() > 2 && t.front() == 'I' && t.back() == '*' && FindAutoInterface(t.substr(0, t.size() - 1))) return "o";
  // Reached by the empty type of a member that returns nothing and by a type the library does not
  // know; the two look the same to the caller.
  return {};
}

// Parses the argument text anew on each call and returns a fresh vector, so Call can append the
// setter's value without touching shared data. For AddFile the text "BSTR Value; VARIANT_BOOL
// CheckMask; BSTR ArchName = \"\"" gives three arguments with signatures "s", "b" and "s", the
// last of them optional. Empty text gives no arguments.
std::vector<TAutoArg> AutoMemberArgs(const TAutoMember& member) {
  std::vector<TAutoArg> args;
  std::string_view rest = member.Args;
  while (!rest.empty()) {
    // The split comes before the default is looked at, quotes or not, so a default in the table
    // cannot contain a semicolon.
    size_t end = rest.find(';');
    // Without a semicolon, end is npos and substr takes all that is left. Trimming drops the space
    // written after each semicolon, which would otherwise become part of the type and leave it
    // unrecognised.
    std::string_view one = TrimBlanks(rest.substr(0, end));
    // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the same
    // text again and the loop would never end. A semicolon at the very end leaves nothing over and
    // adds no extra argument.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Made anew in each round, so Optional and Default of one argument cannot carry over to the
    // next.
    TAutoArg a;
    if (size_t eq = one.find('='); eq != std::string_view::npos) {
      // Optional, and not the content of Default, tells that an argument may be omitted: ArchName
      // has an empty default and is still optional. AutoCheckArgs fills in only arguments marked
      // this way.
      a.Optional = true;
      std::string_view def = TrimBlanks(one.substr(eq + 1));
      // Quotes are removed only as a pair: \"\" has length 2 and becomes an empty string, while a
      // lone quote stays as it is. The text was trimmed just before, since a blank after the
      // equals sign would hide the opening quote.
      if (def.size() >= 2 && def.front() == '"' && def.back() == '"') def = def.substr(1, def.size() - 2);
      a.Default = std::string(def);
      // Cuts the default off only after it has been stored. The trim matters here: "BSTR ArchName
      // " with its last blank left on would make the search below stop at that blank and give an
      // empty name.
      one = TrimBlanks(one.substr(0, eq));
    }
    // The last blank separates type from name, so a type may itself contain blanks but a name may
    // not. In "BSTR ArchName" the blank is at 4: the type is characters 0 to 3 and the name starts
    // at 5. Each table entry must have both parts; with no blank at all, type and name would both
    // become the whole text.
    size_t blank = one.rfind(' ');
    a.Type = std::string(one.substr(0, blank));
    a.Name = std::string(one.substr(blank + 1));
    // Worked out from the type alone, after default and name are gone, so that AutoCheckArgs has
    // only to compare two signatures.
    a.Signature = AutoBusSignature(a.Type);
    args.push_back(std::move(a));
  }
  return args;
}

}  // namespace zavek
