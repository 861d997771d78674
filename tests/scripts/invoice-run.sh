#!/bin/sh
# SPDX-License-Identifier: MIT
# Takes the lines of one invoice, a record each (PgDn for the next, F8
# deletes one), and files them as CSV under INVOICE_DIR (default the
# working directory), named after the customer given on the command line.
# A cancelled run files nothing.  INVOICE_VALUES names a file of start
# values for every line.
customer=${1:?usage: invoice-run.sh CUSTOMER}
here=$(dirname "$0")
file="${INVOICE_DIR:-.}/invoice-$(printf '%s' "$customer" | tr -c 'A-Za-z0-9' '_').csv"
entry-form --records -o csv ${INVOICE_VALUES:+--values-from "$INVOICE_VALUES"} \
  "$here/invoice.toml" >"$file.part" || { rm -f "$file.part"; exit 1; }
mv "$file.part" "$file" || exit
echo "Filed the invoice for $customer in $file."
