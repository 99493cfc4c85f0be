#!/usr/bin/env bash
# Builds every benchmark that needs no package beyond scripts/install-deps.sh
# in the release preset, runs each pair below once and prints one table: what
# is measured, our side, the baseline, the ratio and the goal (see
# bench/README.md). Ratio = the baseline's time / ours, so above 1 we are
# faster; a row whose baseline is "goal:<ns>" measures ours against a time
# goal, a row whose baseline is "counter:<name>" reads the ratio the
# benchmark works out itself. The benchmarks whose peers are extra packages
# (mawk, xmllint, rhash, SQLite) have their own scripts and are not run here.
#
#   bench/run-all.sh [build folder]
#
# Given a build folder whose bench_* programs are built already, runs those
# instead of building the release preset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# program | ours | baseline | goal | what is measured
pairs=(
  "bench_Common_kernel|BM_Int64Parse_PCharToInt64|BM_Int64Parse_StdFromChars|1.0|integer text, against std::from_chars"
  "bench_Common_kernel|BM_ExtendedParse_TextToExtendedA|BM_ExtendedParse_Strtold|1.0|number text to 80 bits, against strtold"
  "bench_Common_kernel|BM_ExtendedText_FloatToTextA|BM_ExtendedText_Snprintf18Lg|1.0|80-bit number to text, against snprintf %.18Lg"
  "bench_Common_kernel|BM_DateTimeToTextA/DateTimeSeconds|BM_StrftimeFromValue/DateTimeSeconds|1.0|date-time to text, against strftime"
  "bench_Common_kernel|BM_DecodeDateTimeTextPreparedMask|BM_StrptimeWithValue|1.0|date-time text by mask, against strptime"
  "bench_Common_Sy|BM_ReadSyXml_SaxReader|BM_ReadSyXml_Libxml2EmptyHandlers|0.5|Sy XML read, against libxml2 SAX with empty handlers"
  "bench_Common_Sy|BM_WriteSyXml_Serialiser|BM_WriteSyXml_OneFwrite|0.5|Sy XML write, against one fwrite of the bytes"
  "bench_buffers|BM_SequentialRead_Manager|BM_SequentialRead_Read2|0.5|buffer library sequential read, against read(2)"
  "bench_buffers|BM_RandomRead_Manager|BM_RandomRead_Pread|0.5|buffer library random read, against pread(2)"
  "bench_buffers|BM_WriteRecords_Writer/1000000|BM_WriteRecords_Write2|0.5|record writer, against write(2)"
  "bench_services|BM_LogMsgA|BM_WriteUnderMutex|0.5|program log, 4 threads, against write(2) under a mutex"
  "bench_metadata_catalog|BM_BuildCatalogue|goal:1000000|1.0|attribute catalogue built (goal 1 ms)"
  "bench_metadata_catalog|BM_GetAttrInfoByKind|goal:100000|1.0|every attribute looked up by key (goal 100 us)"
  "bench_metadata_cfg|BM_TMDReaderRead|BM_GetlineSplit|0.5|CFG reader, against getline and a split on ';'"
  "bench_metadata_model|FieldCheck/Ours/kind:0|FieldCheck/Baseline/kind:0|1.0|field check, integer list, against from_chars + binary_search"
  "bench_metadata_model|FieldCheck/Ours/kind:1|FieldCheck/Baseline/kind:1|1.0|field check, real range, against from_chars"
  "bench_metadata_model|FieldCheck/Ours/kind:2|FieldCheck/Baseline/kind:2|1.0|field check, code list, against unordered_set"
  "bench_metadata_model|FieldCheck/Ours/kind:3|FieldCheck/Baseline/kind:3|1.0|field check, values not allowed, against from_chars + binary_search"
  "bench_metadata_model|FieldCheck/Ours/kind:4|FieldCheck/Baseline/kind:4|1.0|field check, mask of 10 or 12 digits, against PCRE2 JIT"
  "bench_metadata_model|FieldCheck/Ours/kind:5|FieldCheck/Baseline/kind:5|1.0|field check, mask of 20 digits, against PCRE2 JIT"
  "bench_ui|BM_FirstScreen_Adapter|BM_FirstScreen_StandardModel|5.0|window list first screen, 100,000 rows arriving, against QStandardItemModel"
  "bench_automation|BM_StatusGet/iterations:10000|BM_PeerPing/iterations:10000|0.5|ILogicControl.Status over D-Bus, against Peer.Ping to the same server"
  "bench_metadata_model|BM_SynonimReplace|BM_SynonymPcre2Substitute|1.0|synonym replacement, against PCRE2 JIT substitution"
  "bench_rules|BM_RuleChain|BM_Lambdas|0.25|rule chain per record, against the same logic as C++ lambdas"
  "bench_vadaz|BM_Vadaz_Account20|BM_Pcre2Jit_Account20|1.0|20-digit account mask, against PCRE2 JIT"
  "bench_vadaz|BM_Vadaz_AccountCurrency|BM_Pcre2Jit_AccountCurrency|1.0|account mask with currency, against PCRE2 JIT"
  "bench_parsing|BM_Text_Execute|BM_Text_MemchrSplitter|0.5|delimited-text block parser, against a memchr splitter"
  "bench_parsing|BM_Xml_Execute|BM_Xml_LibxmlTextReader|1.0|XML block parser with tag control, against libxml2's text reader"
  "bench_parsing|BM_Dbf_Execute|BM_Dbf_FixedWidthWalk|0.5|DBF block parser, against a fixed-width walk"
  "bench_headers|BM_ReadHeader|BM_XmlTextReaderToTable|1.0|XML service headers, against libxml2's text reader"
  "bench_passes|BM_PassInt|BM_FromCharsInt|0.5|one integer field through the KO reader, against from_chars"
  "bench_passes|BM_PassReal|BM_StrtodReal|0.5|one real field through the KO reader, against strtod"
  "bench_runtime_output|BM_SaveRec|BM_Floor|0.5|record output, against copying the same bytes"
  "bench_logging|BM_RegisterKO|counter:ratio|1.0|registration, 8 agents, against a locked fwrite"
  "bench_logging|BM_ReadLog2Parser|BM_MemchrSplit|0.5|logger-file parser, against a memchr split"
  "bench_reports|BM_TemplateRender|counter:ratio|0.5|template rendering, against direct writer calls"
  "bench_database|BM_SelectOne_DbConnection|BM_SelectOne_RawOdbc|0.9|select 1 round trips, against raw unixODBC calls"
  "bench_database|BM_SelectOne_WriterVsRaw_Interleaved|counter:ratio|0.9|select 1 through the upload writer, turn about with raw unixODBC"
  "bench_carrier|BM_ShellZip|BM_ZlibDeflate|0.9|zip of a data file, against raw zlib deflate"
  "bench_carrier|BM_ManagerTasks/N|BM_ManagerTasks/1|0.6N|hash manager, N tasks against one"
  "bench_carrier|BM_TallyxThreads/N|BM_TallyxThreads/1|0.6N|tallyx, N threads against one"
)

programs=()
for row in "${pairs[@]}"; do
  p=${row%%|*}
  [[ " ${programs[*]} " == *" $p "* ]] || programs+=("$p")
done

if (($#)); then
  build="$1"
else
  scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target "${programs[@]}" keelson vadaz tallyx
  build=build/release
fi

cores=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for p in "${programs[@]}"; do
  # Only the benchmarks of the table, N standing for the core count.
  names=()
  for row in "${pairs[@]}"; do
    IFS='|' read -r prog ours base _ _ <<<"$row"
    [[ $prog == "$p" ]] || continue
    names+=("${ours//\/N//$cores}")
    [[ $base == goal:* || $base == counter:* ]] || names+=("${base//\/N//$cores}")
  done
  filter=$(printf '^%s(/|$)|' "${names[@]}")
  echo "== $p" >&2
  "$build/bin/$p" --benchmark_filter="${filter%|}" --benchmark_out="$out/$p.json" --benchmark_out_format=json >&2 ||
    echo "$p failed" >&2
done

# The JSON of every program, one field a line: name, time, unit, counters.
for p in "${programs[@]}"; do
  [[ -f $out/$p.json ]] && sed "s/^/$p\t/" "$out/$p.json"
done >"$out/all"

printf '%s\n' "${pairs[@]}" | awk -F'|' -v cores="$cores" -v all="$out/all" '
  BEGIN {
    scale["ns"] = 1; scale["us"] = 1e3; scale["ms"] = 1e6; scale["s"] = 1e9
    while ((getline line < all) > 0) {
      split(line, f, "\t"); prog = f[1]; rest = f[2]
      if (match(rest, /"name": "[^"]*"/)) { name = prog "|" substr(rest, RSTART + 9, RLENGTH - 10); order[++n] = name }
      else if (match(rest, /"(real_time|time_unit|ratio|error_occurred)": /)) {
        key = substr(rest, RSTART + 1, RLENGTH - 4); val = substr(rest, RSTART + RLENGTH)
        gsub(/[",]/, "", val); v[name, key] = val
      }
    }
    printf "%-72s %12s %12s %7s %6s  %s\n", "what is measured (program)", "ours ns", "baseline ns", "ratio", "goal", "met"
  }
  # The first result named exactly so or so followed by "/".
  function find(prog, want,    i, k) {
    for (i = 1; i <= n; ++i) {
      k = order[i]
      if (k == prog "|" want || index(k, prog "|" want "/") == 1) return k
    }
    return ""
  }
  function ns(k) { return v[k, "real_time"] * scale[v[k, "time_unit"]] }
  {
    prog = $1; ours = $2; base = $3; goal = $4; what = $5 " (" prog ")"
    gsub(/\/N$/, "/" cores, ours); gsub(/\/N$/, "/" cores, base)
    if (goal ~ /N$/) goal = sprintf("%.1f", substr(goal, 1, length(goal) - 1) * cores)
    k = find(prog, ours)
    if (k == "" || v[k, "error_occurred"] == "true") { printf "%-72s %12s %12s %7s %6s  %s\n", what, "-", "-", "-", goal, "not run"; next }
    if (base ~ /^counter:/) { b = "-"; ratio = v[k, substr(base, 9)] }
    else if (base ~ /^goal:/) { b = substr(base, 6); ratio = b / ns(k) }
    else {
      kb = find(prog, base)
      if (kb == "" || v[kb, "error_occurred"] == "true") { printf "%-72s %12.0f %12s %7s %6s  %s\n", what, ns(k), "-", "-", goal, "not run"; next }
      b = sprintf("%.0f", ns(kb)); ratio = ns(kb) / ns(k)
    }
    printf "%-72s %12.0f %12s %7.2f %6s  %s\n", what, ns(k), b, ratio, goal, (ratio + 0 >= goal + 0 ? "yes" : "no")
  }'
echo "cores: $cores"
