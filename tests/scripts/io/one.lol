  2 GLN  HA      3 ILE  H       3.00
