# A lower limit of 1.0E308 A.
1 ALA H 10 ALA H 1e308
