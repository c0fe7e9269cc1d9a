#!/usr/bin/env bash
# Draws the About window's three identity pictures (656 x 313): the logo, a
# slogan in the picture's language, the product-family marks and the postal
# address with the telephone number. The right-hand area stays free for the
# window's link labels and button. The pictures are committed; run this only
# to change them (needs ImageMagick's `convert`).
set -euo pipefail
cd "$(dirname "$0")"

SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

picture() {  # file, slogan, address line, phone line, caption of the family row
  convert -size 656x313 xc:white \
    -fill '#0b4f8a' -draw 'roundrectangle 24,22 92,90 12,12' \
    -fill white -draw 'rectangle 46,36 70,76' \
    -fill '#0b4f8a' -draw 'circle 64,56 67,56' \
    -fill '#f39200' -draw 'rectangle 24,96 92,100' \
    -font "$BOLD" -pointsize 40 -fill '#0b4f8a' -annotate +108+66 'VESTINO' \
    -font "$SANS" -pointsize 15 -fill '#f39200' -annotate +112+90 'door-entry systems' \
    -font "$SANS" -pointsize 17 -fill '#333333' -annotate +24+140 "$2" \
    -fill '#e9eef4' -draw 'rectangle 0,160 470,162' \
    -font "$SANS" -pointsize 12 -fill '#555555' -annotate +24+186 "$5" \
    -fill '#0b4f8a' -draw 'roundrectangle 24,196 132,232 6,6' \
    -fill '#f39200' -draw 'roundrectangle 142,196 250,232 6,6' \
    -fill '#4a7c2a' -draw 'roundrectangle 260,196 368,232 6,6' \
    -font "$BOLD" -pointsize 15 -fill white \
    -annotate +45+220 'PRO VQ' -annotate +170+220 'CODE' -annotate +290+220 'CARD' \
    -font "$SANS" -pointsize 13 -fill '#333333' -annotate +24+268 "$3" -annotate +24+290 "$4" \
    -quality 92 "$1"
}

picture about_pl.jpg 'Bezpieczne wejście do Twojego domu' \
  'ul. Przykładowa 1, 00-000 Miasto' 'tel. +48 00 000 00 00' 'Nasze rodziny produktów'
picture about_en.jpg 'A safe way into your home' \
  'ul. Przykładowa 1, 00-000 Miasto, Poland' 'phone +48 00 000 00 00' 'Our product families'
picture about_de.jpg 'Der sichere Weg in Ihr Zuhause' \
  'ul. Przykładowa 1, 00-000 Miasto, Polen' 'Tel. +48 00 000 00 00' 'Unsere Produktfamilien'
