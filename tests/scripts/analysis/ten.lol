  3 GLY  H       3 GLY  HA3     2.00
