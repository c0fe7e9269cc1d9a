/* Reads and writes settings files through the Windows profile API
 * (GetPrivateProfileStringA, WritePrivateProfileStringA), driven by a list of
 * commands, and prints what the API answered, one line per command. Built with
 * the mingw-w64 cross compiler and run under wine; profile_probe_native does
 * the same with the program's own INI code, and the two reports must agree.
 *
 * Commands, one a line, fields separated by tabs (see probe_commands.h):
 *   file PATH        the file the next commands read or write
 *   get SECTION KEY  the value the API reads (quotes stripped as it strips them)
 *   set SECTION KEY VALUE
 *                    one entry of a save; the API writes it at once
 *   save             the end of a save's entries
 *   put SECTION KEY VALUE
 *                    one write of a single entry
 *   bom              which byte-order mark the file starts with
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "probe_commands.h"

/* Room for the longest value of the corpus, with plenty to spare. */
#define ROOM (1 << 20)
static char value[ROOM];

static void Bom(const char* path) {
  unsigned char head[3] = {0, 0, 0};
  DWORD got = 0;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    printf("missing\n");
    return;
  }
  ReadFile(h, head, sizeof head, &got, NULL);
  CloseHandle(h);
  printf("%s\n", BomName(head, got));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: profile_probe COMMANDS\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    fprintf(stderr, "profile_probe: cannot open %s\n", argv[1]);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY); /* lines end in LF, as the other probe's */
  static char line[ROOM];
  char path[MAX_PATH] = "";
  struct TCommand c;
  while (fgets(line, sizeof line, in)) {
    if (!ParseCommand(line, &c)) {
      fprintf(stderr, "profile_probe: bad command: %s", line);
      return 2;
    }
    EchoCommand(&c);
    switch (c.kind) {
      case kFile:
        snprintf(path, sizeof path, "%s", c.field[0]);
        printf("\n");
        break;
      case kGet: {
        const DWORD n = GetPrivateProfileStringA(c.field[0], c.field[1], kMissing, value, ROOM, path);
        PrintEscaped(value, n);
        printf("\n");
        break;
      }
      case kSet:
      case kPut:
        printf("%s\n",
               WritePrivateProfileStringA(c.field[0], c.field[1], c.field[2], path) ? "ok" : "failed");
        break;
      case kSave: printf("ok\n"); break;
      case kBom: Bom(path); break;
    }
  }
  fclose(in);
  return 0;
}
