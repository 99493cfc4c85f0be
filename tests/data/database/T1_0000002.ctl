OPTIONS (
skip=0,
errors=0,
rows=500,
silent=all,
direct=true,
parallel=true,
multithreading=true,
skip_unusable_indexes=true,
skip_index_maintenance=true
)
LOAD DATA
CHARACTERSET 1251
INFILE '/srv/zavek/Temp/Y/T1_0000002.txt' "str '\r\n'"
BADFILE '/srv/zavek/Temp/Y/T1_0000002.bad'
APPEND
INTO TABLE T1_0000002
FIELDS terminated by ';'
TRAILING NULLCOLS
(
A char,
B char,
FX FILLER char,
C date "yyyy-mm-dd"
)
