    <path d="M-20,-7 L-11,-7 L1,-18 L1,18 L-11,7 L-20,7 Z" stroke-width="3" stroke-linejoin="round"/>
    <path d="M8,-9 L22,9 M22,-9 L8,9" fill="none" stroke-width="4.5" stroke-linecap="round"/>
