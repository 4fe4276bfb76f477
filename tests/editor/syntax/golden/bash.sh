#!/bin/bash
# Copy the shipped files
src="${1:-resources}/syntaxes"
for file in "$src"/*.lst; do
    name=$(basename "$file")
    if [ ! -e "$dest/$name" ]; then
        cp "$file" "$dest/" && echo "copied $name \"new\"" # note
    fi
done
echo 'single
quoted' `date` $#
exit 0
