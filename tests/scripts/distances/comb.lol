# Two lower limits, ranked 4-6 before 1-3.
1 ALA HA 3 ALA H 2.5
4 ALA HA 6 ALA H 3.0
