# A lower limit that one assignment alone always keeps, though the r^-6 sum with the other
# can fall below it; the first assignment alone, which always keeps to it.
2 SER HA 2 SER HB2 2.0
1 ALA H 4 ALA H 0
2 SER HA 2 SER HB2 2.0
