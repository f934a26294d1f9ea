#!/bin/sh
# Packs a Windows program that looks for its own ".project" and ".payload"
# sections through the headers the loader mapped, and runs it under wine:
# the loader must accept the image kr-pack wrote and map both sections with
# their length words, the payload ending in its archive's end record.
# usage: packed-image-runs.sh KR-PACK WINE-RUN
set -eu
kr_pack=$1
wine_run=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/project" "$folder/payload"
printf 'script "Main"\n' >"$folder/project/main.kr"
printf 'a member of the payload\n' >"$folder/payload/member.txt"
cat >"$folder/reader.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(void) {
  unsigned char *base = (unsigned char *)GetModuleHandleA(NULL);
  IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
  IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    int payload = memcmp(section->Name, ".payload", 8) == 0;
    if (!payload && memcmp(section->Name, ".project", 8) != 0) continue;
    const unsigned char *data = base + section->VirtualAddress;
    unsigned length;
    memcpy(&length, data, 4);
    printf("%.8s %u", (const char *)section->Name, length);
    if (payload) printf(" %s", memcmp(data + length - 22, "PK\5\6", 4) == 0 ? "archive" : "no archive");
    printf("\n");
  }
  return 0;
}
C
x86_64-w64-mingw32-gcc -O1 -o "$folder/reader.exe" "$folder/reader.c"
"$kr_pack" "$folder/project" "$folder/payload" "$folder/installer.exe" --image "$folder/reader.exe"
"$wine_run" --expect '\A\.project [0-9]+\r?\n\.payload [0-9]+ archive\r?$' "$folder/installer.exe"
