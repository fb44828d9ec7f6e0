#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook, one fact a line, for the template tests:

  sheets <name>|<name>...
  cell <sheet>!<ref> <value>          every cell that holds a value or a formula
  format <sheet>!<ref> <number format> every cell that holds a value or a formula
  paper <sheet> <code>                 9 is A4
  orientation <sheet> portrait|landscape
  fit <sheet> <pages wide> <pages tall>  only when the sheet is fitted to pages
  titles <sheet> <rows>                rows repeated at the top of each page
  footer <sheet> <L|C|R> <text>
"""
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    print("sheets " + "|".join(book.sheetnames))
    for sheet in book.worksheets:
        name = sheet.title
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                print(f"cell {name}!{cell.coordinate} {cell.value}")
                print(f"format {name}!{cell.coordinate} {cell.number_format}")
        setup = sheet.page_setup
        if setup.paperSize is not None:
            print(f"paper {name} {setup.paperSize}")
        if setup.orientation is not None:
            print(f"orientation {name} {setup.orientation}")
        fit = sheet.sheet_properties.pageSetUpPr
        if fit is not None and fit.fitToPage:
            # A missing count means 1 page; 0 means as many pages as needed.
            wide = 1 if setup.fitToWidth is None else setup.fitToWidth
            tall = 1 if setup.fitToHeight is None else setup.fitToHeight
            print(f"fit {name} {wide} {tall}")
        if sheet.print_title_rows:
            print(f"titles {name} {sheet.print_title_rows}")
        for side, part in (("L", sheet.oddFooter.left), ("C", sheet.oddFooter.center),
                           ("R", sheet.oddFooter.right)):
            if part.text:
                print(f"footer {name} {side} {part.text}")


if __name__ == "__main__":
    main(sys.argv[1])
