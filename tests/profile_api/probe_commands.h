/* The commands both probes read and the form of their report, in C so that
 * the probe built for Windows and the one built on the program's own code
 * parse and print alike.
 *
 * A command is one line of fields separated by tabs. In a field, "\t", "\r",
 * "\n", "\\" and "\xHH" stand for a tab, a carriage return, a line feed, a
 * backslash and any byte. A report line repeats the command, then " -> " and
 * the answer; bytes outside printable ASCII (and the backslash) are written
 * as "\xHH".
 */
#ifndef VESTINO_PROBE_COMMANDS_H
#define VESTINO_PROBE_COMMANDS_H

#include <stdio.h>
#include <string.h>

enum TKind { kFile, kGet, kSet, kSave, kPut, kBom };

struct TCommand {
  enum TKind kind;
  int fields;
  char* field[3];
  int length[3]; /* bytes of each field once unescaped */
};

/* What a read answers when the API gives the default: the key is not there,
 * or its line has no "=". */
static const char kMissing[] = "<missing>";

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Undoes the escapes of s in place; gives its length. */
static int Unescape(char* s) {
  char* out = s;
  for (const char* p = s; *p; ++p) {
    if (*p != '\\' || !p[1]) {
      *out++ = *p;
      continue;
    }
    ++p;
    if (*p == 't') {
      *out++ = '\t';
    } else if (*p == 'r') {
      *out++ = '\r';
    } else if (*p == 'n') {
      *out++ = '\n';
    } else if (*p == 'x' && HexDigit(p[1]) >= 0 && HexDigit(p[2]) >= 0) {
      *out++ = (char)(HexDigit(p[1]) * 16 + HexDigit(p[2]));
      p += 2;
    } else {
      *out++ = *p;
    }
  }
  *out = '\0';
  return (int)(out - s);
}

/* Splits a command line (its line end included) into its kind and fields. */
static int ParseCommand(char* line, struct TCommand* c) {
  static const struct {
    const char* name;
    enum TKind kind;
    int fields;
  } kKinds[] = {{"file", kFile, 1}, {"get", kGet, 2}, {"set", kSet, 3},
                {"save", kSave, 0}, {"put", kPut, 3}, {"bom", kBom, 0}};
  size_t n = strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  char* rest = strchr(line, '\t');
  if (rest) *rest++ = '\0';
  for (size_t k = 0; k < sizeof kKinds / sizeof kKinds[0]; ++k) {
    if (strcmp(line, kKinds[k].name) != 0) continue;
    c->kind = kKinds[k].kind;
    c->fields = kKinds[k].fields;
    for (int f = 0; f < c->fields; ++f) {
      if (!rest) return 0;
      c->field[f] = rest;
      rest = strchr(rest, '\t');
      if (rest) *rest++ = '\0';
    }
    if (rest) return 0;
    return 1;
  }
  return 0;
}

static void PrintEscaped(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned char b = (unsigned char)s[i];
    if (b >= 0x20 && b < 0x7F && b != '\\')
      putchar(b);
    else
      printf("\\x%02X", b);
  }
}

/* Prints the command as written, then " -> ", and unescapes its fields. */
static void EchoCommand(struct TCommand* c) {
  static const char* const kNames[] = {"file", "get", "set", "save", "put", "bom"};
  printf("%s", kNames[c->kind]);
  for (int f = 0; f < c->fields; ++f) printf("\t%s", c->field[f]);
  printf(" -> ");
  for (int f = 0; f < c->fields; ++f) c->length[f] = Unescape(c->field[f]);
}

/* The byte-order mark of a file that starts with `head` (`got` bytes of it). */
static const char* BomName(const unsigned char* head, unsigned long got) {
  if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return "utf-8";
  if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) return "utf-16le";
  if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) return "utf-16be";
  return "none";
}

#endif
