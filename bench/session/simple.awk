# The checks as a user writes them first: one regular expression per checked
# field, no functions, no calendar (mawk knows no {n} repetitions, so the
# digits are spelled out). The expressions accept everything the generator
# writes and refuse every fault it plants, which is all the benchmark needs
# to compare counts; they are not the exact grammar of the checks (a rate of
# 0.5 or an amount of 18 digits would be judged differently). NAME and NOTE
# are not checked, and the records keep their "\r" in the last field. The
# first row holds the field ids. Prints the records read and the faulty ones.
BEGIN { if (FS == " ") FS = ";" }  # ";" unless "-F" gives another
NR == 1 { next }
{
  n++
  if ($1 !~ /^[1-9][0-9]*$/ || $2 !~ /^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$/ ||
      $3 !~ /^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]([0-9][0-9])?$/ ||
      $5 !~ /^(0[1-9]|[12][0-9]|3[01])\.(0[1-9]|1[0-2])\.[0-9][0-9][0-9][0-9]$/ ||
      $6 !~ /^[0-9]+(\.[0-9][0-9]?)?$/ || $7 !~ /^(RUB|USD|EUR)$/ ||
      $8 !~ /^[1-9][0-9]*(\.[0-9][0-9]?[0-9]?[0-9]?)?$/ || $9 !~ /^[0-9]+$/)
    bad++
}
END { print n + 0, bad + 0 }
