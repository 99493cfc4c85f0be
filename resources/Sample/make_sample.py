#!/usr/bin/env python3
"""Writes the sample delivery's data files with the faults of faults.tsv.

    make_sample.py <output folder> [--tallyx <path to tallyx>]

The same run always writes the same bytes (fixed seed, no clock), so the
committed files can be compared with a fresh run. The delivery:

  CL_20250301.XML   clients, XML with a service header (TRANSPORT/THEADER)
  ACC_20250301.TXT  accounts, text with "|" between fields and a title row;
                    its last record is cut short
  RT_20250301.DBF   currency rates, dBase III
  RT_20250302.DBF   currency rates whose header is broken
  HASHES.TXT        the inventory: "<file>;<GOST R 34.11-2012 256-bit value>"
                    per line; it lists RT_20250303.DBF, which is not
                    delivered, and a wrong value for RT_20250301.DBF.
                    Written only with --tallyx, since Python has no Streebog.

The faults planted are listed in faults.tsv next to this script (record
numbers from 1, title rows not counted); change both together.
"""

import os
import random
import struct
import subprocess
import sys
import tempfile

SEED = 20250301
N_CLIENTS = 2000
N_ACCOUNTS = 3000
N_RATES = 1000

CP = "cp1251"
NAMES = ["Иванов", "Петров", "Сидорова", "Кузнецов", "Смирнова", "Попов", "Волкова", "Соколов", "Лебедев",
         "Козлова", "Новиков", "Морозова"]
FIRMS = ["ООО \"Ромашка\"", "АО \"Север\"", "ООО \"Вектор\"", "ЗАО \"Гранит\"", "ООО \"Исток\""]
KINDS = ["ФЛ", "ЮЛ", "ИП"]
CURRS = [("RUB", "810"), ("USD", "840"), ("EUR", "978")]

# The planted values: record number (from 1, title rows not counted) ->
# field -> value.
CL_FAULTS = {
    17: {"ID": "17a"},
    101: {"INN": "ИНН 77012345"},
    250: {"KIND": "ОО"},
    400: {"STATUS": "X"},
    555: {"NAME": ""},
    777: {"OPENED": "12.05.1985"},
    900: {"OPENED": "31.13.2024"},
}
ACC_FAULTS = {
    120: {"SALDO": "12O.50"},
    444: {"CURR": "GBP"},
    600: {"SALDO": "-150.00"},
    1200: {"SALDO": "2000000000.00"},
    1500: {"CLIENT_ID": "99999"},
}
# The currency digits of this record's account number break the value mask.
ACC_BAD_CURRENCY_IN_NUMBER = 33
RT_FAULTS = {
    10: {"RATE": "0.0000"},
    50: {"CURR": "JPY"},
    70: {"RDATE": "20251399"},
}


def inn(rng, kind):
    digits = 10 if kind == "ЮЛ" else 12
    return "".join(rng.choice("0123456789") for _ in range(digits))


def date(rng, first_year, last_year):
    return "%02d.%02d.%04d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randint(first_year, last_year))


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def clients(rng):
    rows = []
    for n in range(1, N_CLIENTS + 1):
        kind = rng.choice(KINDS)
        name = rng.choice(FIRMS) if kind == "ЮЛ" else rng.choice(NAMES) + " " + rng.choice("АБВГДЕЖЗИКЛМН") + "."
        rec = {"ID": str(n), "INN": "ИНН " + inn(rng, kind), "KIND": kind, "NAME": name,
               "OPENED": date(rng, 1995, 2024), "STATUS": rng.choice("ABC")}
        rec.update(CL_FAULTS.get(n, {}))
        rows.append(rec)
    # The service header the strict check of an electronic document wants:
    # "len" counts the bytes between THEADER's tags.
    inner = "<Bank>Образец</Bank><PLDate>01.03.2025</PLDate><PBDate>01.03.2025</PBDate>"
    out = ['<?xml version="1.0" encoding="windows-1251"?>',
           '<TRANSPORT verspo="1.0">',
           '<THEADER len="%d" date="01.03.2025" time="10:00:00" nmbbank="7701" vsp="0001" file="CL_20250301.XML">'
           '%s</THEADER>' % (len(inner.encode(CP)), inner),
           '<Table nRec="%d">' % N_CLIENTS]
    for n, rec in enumerate(rows, 1):
        body = "".join("<%s>%s</%s>" % (k, xml_escape(v), k) for k, v in rec.items())
        out.append('<Rec RecID="%d" len="%d">%s</Rec>' % (n, len(body.encode(CP)), body))
    out += ["</Table>", "</TRANSPORT>", ""]
    return "\r\n".join(out).encode(CP)


def accounts(rng):
    out = ["ACC|CLIENT_ID|OPENED|CURR|SALDO"]
    for n in range(1, N_ACCOUNTS + 1):
        curr, code = rng.choice(CURRS)
        acc = "40817" + code + "".join(rng.choice("0123456789") for _ in range(12))
        client = rng.randint(1, N_CLIENTS)
        # An account of a client whose record is planted with a fault would
        # find no client in the merge: the accounts keep to sound clients.
        while client in CL_FAULTS:
            client += 1
        client = str(client)
        saldo = "%.2f" % (rng.randint(0, 50_000_000) / 100)
        opened = date(rng, 2000, 2024)
        if n == ACC_BAD_CURRENCY_IN_NUMBER:
            acc = "40817643" + acc[8:]
        rec = {"ACC": acc, "CLIENT_ID": client, "OPENED": opened, "CURR": curr, "SALDO": saldo}
        rec.update(ACC_FAULTS.get(n, {}))
        fields = list(rec.values())
        if n == N_ACCOUNTS:
            # The delivery broke off in the middle of its last record.
            out.append("|".join(fields[:2]))
        else:
            out.append("|".join(fields))
    return "\r\n".join(out).encode(CP)


def dbf(records, broken_header=False):
    fields = [(b"CURR", b"C", 3, 0), (b"RDATE", b"D", 8, 0), (b"RATE", b"N", 12, 4)]
    rec_len = 1 + sum(f[2] for f in fields)
    header_len = 32 + 32 * len(fields) + 1
    head = struct.pack("<B3BIHH20x", 0x03, 125, 3, 1, len(records), header_len, rec_len)
    if broken_header:
        # The header claims more bytes than the file has.
        head = struct.pack("<B3BIHH20x", 0x03, 125, 3, 2, len(records), 0xFFF0, rec_len)
    descr = b"".join(struct.pack("<11sc4xBB14x", name, kind, width, dec) for name, kind, width, dec in fields)
    body = b"".join(b" " + c.encode(CP).ljust(3) + d.encode(CP) + r.encode(CP).rjust(12) for c, d, r in records)
    return head + descr + b"\r" + body + b"\x1a"


def rates(rng, first):
    recs = []
    for n in range(1, N_RATES + 1):
        curr = CURRS[n % 3][0]
        day = "2025%02d%02d" % (1 + (n // 28) % 12, 1 + n % 28)
        rate = "1.0000" if curr == "RUB" else "%.4f" % (rng.randint(800000, 1100000) / 10000)
        rec = {"CURR": curr, "RDATE": day, "RATE": rate}
        if first:
            rec.update(RT_FAULTS.get(n, {}))
        recs.append((rec["CURR"], rec["RDATE"], rec["RATE"]))
    return recs


def gost_values(folder, names, tallyx):
    with tempfile.TemporaryDirectory() as tmp:
        lst = os.path.join(tmp, "list.txt")
        res = os.path.join(tmp, "result.txt")
        with open(lst, "w", encoding="utf-8") as f:
            f.write("".join(os.path.join(folder, n) + "\n" for n in names))
        subprocess.run([tallyx, "-F", lst, res, "/G"], check=True)
        lines = open(res, encoding="utf-8", errors="replace").read().splitlines()
    values = {}
    for i, name in enumerate(names):
        line = lines[2 * i + 1][8:]
        groups = [line[j:j + 8] for j in range(0, len(line), 8)]
        values[name] = "".join(reversed(groups))
    return values


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--tallyx"):
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(SEED)
    files = {
        "CL_20250301.XML": clients(rng),
        "ACC_20250301.TXT": accounts(rng),
        "RT_20250301.DBF": dbf(rates(rng, True)),
        "RT_20250302.DBF": dbf(rates(rng, False), broken_header=True),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    if len(argv) == 4:
        names = sorted(files)
        values = gost_values(folder, names, argv[3])
        # One value spoilt, one file listed that the delivery lacks.
        values["RT_20250301.DBF"] = values["RT_20250301.DBF"][:-1] + (
            "0" if values["RT_20250301.DBF"][-1] != "0" else "1")
        lines = ["%s;%s" % (n, values[n]) for n in names] + ["RT_20250303.DBF;" + "0" * 64]
        with open(os.path.join(folder, "HASHES.TXT"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
