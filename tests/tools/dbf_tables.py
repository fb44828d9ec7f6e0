"""Reads every dBase table of a folder with python3-dbfread and prints them as JSON:
{"<file name>": {"fields": [[name, type, length, decimals], ...], "records": [[values...], ...]}}
Dates are written as YYYY-MM-DD, blank numbers and dates as null.

  dbf_tables.py FOLDER
"""
import datetime
import decimal
import json
import os
import sys

import dbfread


def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return float(v)
    return v


def main(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith('.dbf'):
            continue
        table = dbfread.DBF(os.path.join(folder, name), encoding='cp1250',
                            char_decode_errors='strict', load=True)
        out[name] = {
            'fields': [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
            'records': [[plain(v) for v in r.values()] for r in table.records],
        }
    print(json.dumps(out, ensure_ascii=False))


if __name__ == '__main__':
    main(sys.argv[1])
