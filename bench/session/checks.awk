# The checks of payments_text.cfg as a mawk script, the way a user would
# write them: a record is faulty when one of its eight checked fields fails
# its type, mask or range (ID, CNT: whole numbers, ID above zero, CNT zero or
# more; ACC: 20 digits; INN: 10 or 12 digits; OPENED: a calendar date
# dd.mm.yyyy; AMOUNT, RATE: decimals of at most 2 and 4 fraction digits,
# AMOUNT zero or more, RATE above zero; CURR: RUB, USD or EUR), or NAME and
# NOTE are longer than 60 and 40 bytes. The first row holds the field ids.
# Prints the records read and the faulty ones.
BEGIN { FS = ";"; RS = "\r\n"; split("31 29 31 30 31 30 31 31 30 31 30 31", mdays, " ") }

function whole(v, width, above) {
  if (v !~ /^-?[0-9]+$/ || length(v) > width) return 0
  return above ? v + 0 > 0 : v + 0 >= 0
}
function digits(v, a, b) { return v ~ /^[0-9]+$/ && (length(v) == a || length(v) == b) }
function decimal(v, width, frac, above,    p) {
  if (v !~ /^-?[0-9]+(\.[0-9]+)?$/ || length(v) > width) return 0
  p = index(v, ".")
  if (p && length(v) - p > frac) return 0
  return above ? v + 0 > 0 : v + 0 >= 0
}
function date(v,    d, m, y) {
  if (v !~ /^[0-9][0-9]\.[0-9][0-9]\.[0-9][0-9][0-9][0-9]$/) return 0
  d = substr(v, 1, 2) + 0; m = substr(v, 4, 2) + 0; y = substr(v, 7, 4) + 0
  if (m < 1 || m > 12 || d < 1) return 0
  if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return d <= 29
  return d <= mdays[m]
}

NR == 1 { next }
{
  n++
  if (NF != 10 || !whole($1, 10, 1) || !digits($2, 20, 20) || !digits($3, 10, 12) || length($4) > 60 ||
      !date($5) || !decimal($6, 18, 2, 0) || ($7 != "RUB" && $7 != "USD" && $7 != "EUR") ||
      !decimal($8, 12, 4, 1) || !whole($9, 5, 0) || length($10) > 40)
    bad++
}
END { print n + 0, bad + 0 }
